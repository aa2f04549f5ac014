// quorvel-bench [CURL]: starts a loopback HTTP server and an HTTPS one (a
// test root made at start, trusted by both fetchers alone) and prints, for
// each of the two:
//   - whole-process times of quorvel-fetch and curl fetching 1 KiB;
//   - throughput of both for a 64 MiB body with a content length, chunked,
//     and delimited by the end of sending;
//   - peak resident memory of quorvel-fetch for a 1 MiB and a 64 MiB body;
// then the verified download of a pinned 100 MiB body against curl -o and
// sha256sum (CompareVerifiedDownload); then the time of a whole
// RunUpdateCheck in muted mode beyond its pauses, and of the same check through
// a name of two addresses whose first never answers, beside one whose first is
// live (two_address_names.cpp). Linux only: it starts processes with
// posix_spawn and reads their rusage.
#include <sodium.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/median.h"
#include "check/update_check.h"
#include "data/tables.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_environment.h"
#include "tests/support/tls_scripted_server.h"

extern char** environ;

namespace {

using test_server::ScriptedServer;
using test_server::Send;

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;
constexpr std::int64_t kBlock = 64 * kKiB;
constexpr int kSmallRuns = 41;
constexpr int kLargeRuns = 9;
constexpr int kCheckRuns = 5;
constexpr double kPauseSeconds = 0.150;  // StepPause outside interactive mode

struct Run {
  double seconds;
  long peakKiB;
  int status;
};

// Runs argv to its end: wall time, peak resident memory, exit status.
Run RunProcess(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) !=
      0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> elapsed =
      std::chrono::steady_clock::now() - start;
  return {elapsed.count(), usage.ru_maxrss, status};
}

// Where a started program's peak resident memory is measured from: a
// child's peak counts, as its floor, the peak of the process that started it,
// and the bench's own is larger than quorvel-fetch's. So quorvel-bench
// --peak FILE PROGRAM ARGUMENTS..., newly started and small, starts the
// program and writes its peak in KiB to FILE.
constexpr char kPeakOption[] = "--peak";

// argv: FILE PROGRAM ARGUMENTS...
int WritePeakOf(int argc, char** argv) {
  const Run run = RunProcess(std::vector<std::string>(argv + 1, argv + argc));
  std::FILE* file = std::fopen(argv[0], "w");
  if (file == nullptr) return 1;
  std::fprintf(file, "%ld\n", run.peakKiB);
  std::fclose(file);
  return run.status == 0 ? 0 : 1;
}

long PeakKiBOf(const std::vector<std::string>& command) {
  const std::filesystem::path peakFile =
      std::filesystem::temp_directory_path() /
      ("quorvel-bench-peak-" + std::to_string(getpid()));
  std::vector<std::string> helper = {
      std::filesystem::canonical("/proc/self/exe").string(), kPeakOption,
      peakFile.string()};
  helper.insert(helper.end(), command.begin(), command.end());
  long peak = -1;
  if (RunProcess(helper).status == 0) {
    if (std::FILE* file = std::fopen(peakFile.c_str(), "r")) {
      if (std::fscanf(file, "%ld", &peak) != 1) peak = -1;
      std::fclose(file);
    }
  }
  std::filesystem::remove(peakFile);
  return peak;
}

struct Fetcher {
  const char* name;
  std::vector<std::string> command;  // URL and FILE are appended (curl: -o)
};

// The time of one fetch of url by fetcher; checks the file size.
double FetchSeconds(const Fetcher& fetcher, const std::string& url,
                    const std::filesystem::path& file,
                    std::int64_t expectedBytes) {
  std::filesystem::remove(file);
  std::vector<std::string> command = fetcher.command;
  if (fetcher.name == std::string("curl")) {
    command.insert(command.end(), {"-o", file.string(), url});
  } else {
    command.insert(command.end(), {url, file.string()});
  }
  const Run run = RunProcess(command);
  std::error_code error;
  if (run.status != 0 || static_cast<std::int64_t>(std::filesystem::file_size(
                             file, error)) != expectedBytes) {
    std::fprintf(stderr, "%s failed on %s\n", fetcher.name, url.c_str());
    std::exit(1);
  }
  return run.seconds;
}

struct Medians {
  double ours;
  double curl;
};

// The median times of runs fetches of url by each fetcher, taken in turns,
// so that a load that comes and goes on a shared machine falls on both.
Medians MedianFetchSeconds(const Fetcher& ours, const Fetcher& curl,
                           const std::string& url,
                           const std::filesystem::path& file,
                           std::int64_t expectedBytes, int runs) {
  std::vector<double> oursSeconds;
  std::vector<double> curlSeconds;
  for (int i = 0; i < runs; ++i) {
    oursSeconds.push_back(FetchSeconds(ours, url, file, expectedBytes));
    curlSeconds.push_back(FetchSeconds(curl, url, file, expectedBytes));
  }
  return {Median(oursSeconds), Median(curlSeconds)};
}

std::string LengthAnswerHead(std::int64_t bytes) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes) +
         "\r\n\r\n";
}

// "/64m-chunked" and the like: the target of a body of that size and mode.
std::string BodyTarget(std::int64_t mebibytes, const char* mode) {
  std::string target = "/";
  target += std::to_string(mebibytes);
  target += "m-";
  target += mode;
  return target;
}

void ServeBodies(ScriptedServer& server) {
  const std::string block(kBlock, 'q');
  server.Answer("/1k", {Send(LengthAnswerHead(kKiB) + std::string(kKiB, 'k'))});
  for (const std::int64_t size : {1 * kMiB, 64 * kMiB}) {
    server.Answer(BodyTarget(size / kMiB, "length"),
                  {Send(LengthAnswerHead(size)), Send(block, size / kBlock)});
    server.Answer(
        BodyTarget(size / kMiB, "chunked"),
        {Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"),
         Send("10000\r\n" + block + "\r\n", size / kBlock), Send("0\r\n\r\n")});
    server.Answer(
        BodyTarget(size / kMiB, "close"),
        {Send("HTTP/1.1 200 OK\r\n\r\n"), Send(block, size / kBlock)});
  }
}

// host: how the URLs name the server.
double CheckSeconds(ScriptedServer& server, bool withChangeLog,
                    const std::string& host = "127.0.0.1") {
  std::vector<double> seconds;
  for (int i = 0; i < kCheckRuns; ++i) {
    ResetTables();
    ModeParameter = "muted";
    LocalVersionInfo = {"Bench", "101", server.Url("/version.txt", host), ""};
    const std::string changeLog =
        withChangeLog ? server.Url("/changes.txt", host) : "NONE";
    const std::string version =
        "102\r\nhttp://example.com/setup.exe\r\n" + changeLog + "\r\n";
    server.Answer(
        "/version.txt",
        {Send(LengthAnswerHead(static_cast<std::int64_t>(version.size())) +
              version)});
    const auto start = std::chrono::steady_clock::now();
    const int result = RunUpdateCheck();
    const std::chrono::duration<double> elapsed =
        std::chrono::steady_clock::now() - start;
    if (result != 1) {
      std::fprintf(stderr, "the check failed\n");
      std::exit(1);
    }
    seconds.push_back(elapsed.count());
  }
  return Median(seconds);
}

// The figures of quorvel-fetch against curl on one server.
void CompareWithCurl(const char* label, const ScriptedServer& server,
                     const Fetcher& ours, const Fetcher& curl,
                     const std::filesystem::path& file) {
  std::printf("%s: 1 KiB fetch, whole process, median of %d:\n", label,
              kSmallRuns);
  const Medians small =
      MedianFetchSeconds(ours, curl, server.Url("/1k"), file, kKiB, kSmallRuns);
  std::printf("  quorvel-fetch %.2f ms, curl %.2f ms, ratio %.2f\n",
              small.ours * 1e3, small.curl * 1e3, small.ours / small.curl);

  std::printf("%s: 64 MiB body, throughput, median of %d:\n", label,
              kLargeRuns);
  for (const char* mode : {"length", "chunked", "close"}) {
    const std::string url = server.Url(BodyTarget(64, mode));
    const Medians large =
        MedianFetchSeconds(ours, curl, url, file, 64 * kMiB, kLargeRuns);
    // The ratio is of times, as for the small fetch: below 1, faster.
    std::printf(
        "  %-8s quorvel-fetch %.0f MiB/s, curl %.0f MiB/s, ratio %.2f\n", mode,
        64 / large.ours, 64 / large.curl, large.ours / large.curl);
  }

  std::printf("%s: peak resident memory of quorvel-fetch:\n", label);
  for (const std::int64_t size : {1, 64}) {
    for (const char* mode : {"length", "chunked", "close"}) {
      std::filesystem::remove(file);
      std::printf(
          "  %2d MiB %-8s %ld KiB\n", static_cast<int>(size), mode,
          PeakKiBOf({ours.command[0], server.Url(BodyTarget(size, mode)),
                     file.string()}));
    }
  }
  std::filesystem::remove(file);
}

// The SHA-256 of count bytes of block repeated, as hex.
std::string RepeatedSha256(const std::string& block, std::int64_t count) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  for (std::int64_t i = 0; i < count; ++i) {
    crypto_hash_sha256_update(
        &state, reinterpret_cast<const unsigned char*>(block.data()),
        block.size());
  }
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, hash);
  char hex[2 * sizeof hash + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

// The Download button's verified download (quorvel-download) of a pinned
// body over plain HTTP, against curl -o followed by sha256sum of the same
// file; its peak memory for a small and a large body, and the longest the
// program went between two looks for window events meanwhile.
void CompareVerifiedDownload(ScriptedServer& server, const std::string& ours,
                             const char* curl,
                             const std::filesystem::path& file) {
  const std::string block(kBlock, 'v');
  std::vector<std::string> pinned;
  for (const std::int64_t size : {1 * kMiB, 100 * kMiB}) {
    const std::string target = BodyTarget(size / kMiB, "installer");
    server.Answer(target,
                  {Send(LengthAnswerHead(size)), Send(block, size / kBlock)});
    pinned.push_back(server.Url(target) +
                     "#sha256=" + RepeatedSha256(block, size / kBlock) +
                     "&size=" + std::to_string(size));
  }
  const std::string url = server.Url(BodyTarget(100, "installer"));
  std::printf("verified download, 100 MiB, median of %d:\n", kLargeRuns);
  std::vector<double> oursSeconds;
  std::vector<double> curlSeconds;
  for (int i = 0; i < kLargeRuns; ++i) {
    std::fflush(stdout);
    const Run run = RunProcess({ours, pinned[1]});
    if (run.status != 0) {
      std::fprintf(stderr, "quorvel-download failed\n");
      std::exit(1);
    }
    oursSeconds.push_back(run.seconds);
    std::filesystem::remove(file);
    const Run fetched = RunProcess({curl, "-s", "-o", file.string(), url});
    std::fflush(stdout);
    // Only the time counts; the printed hash would clutter the figures.
    const Run hashed =
        RunProcess({"sh", "-c", "sha256sum \"$0\" >/dev/null", file.string()});
    curlSeconds.push_back(fetched.seconds + hashed.seconds);
  }
  std::filesystem::remove(file);
  const double oursMedian = Median(oursSeconds);
  const double curlMedian = Median(curlSeconds);
  std::printf(
      "  quorvel-download %.0f ms, curl -o + sha256sum %.0f ms, ratio %.2f\n",
      oursMedian * 1e3, curlMedian * 1e3, oursMedian / curlMedian);
  std::printf("verified download, peak resident memory:\n");
  for (std::size_t i = 0; i < pinned.size(); ++i) {
    std::fflush(stdout);
    const Run run = RunProcess({ours, pinned[i]});
    std::printf("  %3d MiB %ld KiB\n", i == 0 ? 1 : 100, run.peakKiB);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && argv[1] == std::string(kPeakOption)) {
    return WritePeakOf(argc - 2, argv + 2);
  }
  const std::string ownFolder =
      std::filesystem::canonical("/proc/self/exe").parent_path().string();
  // Both fetchers trust the test root alone: quorvel-fetch through
  // SSL_CERT_FILE, which it inherits, curl through --cacert.
  const test_server::TestCertificates& certificates =
      test_server::SharedTestCertificates();
  test_server::TrustOnlyTestRoot(certificates);
  const Fetcher ours{"quorvel-fetch", {ownFolder + "/quorvel-fetch"}};
  const Fetcher curl{"curl",
                     {argc > 1 ? argv[1] : "curl", "-s", "--cacert",
                      certificates.caBundle.string()}};

  test_server::TemporaryDirectoryScope scratch;
  const std::filesystem::path file = scratch.Folder() / "body";
  ScriptedServer server;
  ServeBodies(server);
  test_server::TlsScriptedServer tlsServer({certificates.good});
  ServeBodies(tlsServer);

  CompareWithCurl("http", server, ours, curl, file);
  CompareWithCurl("https", tlsServer, ours, curl, file);
  CompareVerifiedDownload(server, ownFolder + "/quorvel-download",
                          argc > 1 ? argv[1] : "curl", file);

  server.Answer("/changes.txt",
                {Send(LengthAnswerHead(12) + "one\r\ntwo\r\nthree")});
  std::printf("RunUpdateCheck, muted, median of %d, beyond its pauses:\n",
              kCheckRuns);
  const double withoutLog = CheckSeconds(server, false);
  const double withLog = CheckSeconds(server, true);
  std::printf("  without change log %.1f ms (total %.1f ms, 6 pauses)\n",
              (withoutLog - 6 * kPauseSeconds) * 1e3, withoutLog * 1e3);
  std::printf("  with change log    %.1f ms (total %.1f ms, 9 pauses)\n",
              (withLog - 9 * kPauseSeconds) * 1e3, withLog * 1e3);

  // ::1 at the server's port never answers; 127.0.0.1 there is the server.
  const test_listener::DeadListener dead(AF_INET6, server.Port());
  if (!dead.Ok()) {
    std::printf(
        "no dead address on ::1 here: the Happy Eyeballs figures "
        "are left out\n");
    return 0;
  }
  std::printf(
      "RunUpdateCheck, muted, median of %d, through a name of two addresses "
      "(::1 never answers, 127.0.0.1 serves); each download connects anew:\n",
      kCheckRuns);
  for (const bool changeLog : {false, true}) {
    const double liveFirst =
        CheckSeconds(server, changeLog, "live-first.invalid");
    const double deadFirst =
        CheckSeconds(server, changeLog, "dead-first.invalid");
    std::printf("  %-45s live first %.1f ms, dead first %.1f ms, %+.1f ms\n",
                changeLog ? "version file and change log (2 connections):"
                          : "version file alone (1 connection):",
                liveFirst * 1e3, deadFirst * 1e3,
                (deadFirst - liveFirst) * 1e3);
  }
  return 0;
}
