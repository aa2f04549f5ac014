// tls_test_server: serves a folder's files over HTTPS on 127.0.0.1, for the
// end-to-end scenarios (the program under Wine and GTK) written in Python.
//
//   tls_test_server FILES CERTIFICATES [--identity NAME] [--tls OLDEST-NEWEST]
//
// CERTIFICATES is a folder of test certificates: used as it is when it holds
// a set already (so that a root added to a store earlier stays the root),
// made otherwise. NAME picks the identity (default "good"; see
// test_certificates.h); OLDEST-NEWEST the protocol range, as "1.0-1.1"
// (default "1.2-1.3"). The first line on standard output is the port.
// Each "GET /name" is answered with the file FILES/name, read at that
// moment, with Content-Length and a close_notify; anything else with 404.
// One line per request goes to standard error. Runs until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "tests/support/test_certificates.h"
#include "tests/support/test_environment.h"
#include "tests/support/tls_scripted_server.h"

namespace {

using test_server::Script;
using test_server::Send;
using test_server::TlsVersion;

const std::map<std::string, TlsVersion> kVersions = {
    {"1.0", TlsVersion::k1_0},
    {"1.1", TlsVersion::k1_1},
    {"1.2", TlsVersion::k1_2},
    {"1.3", TlsVersion::k1_3},
};

int Usage() {
  std::cerr << "usage: tls_test_server FILES CERTIFICATES [--identity NAME] "
               "[--tls OLDEST-NEWEST]\n";
  return 2;
}

// The file a request names, or an empty path when it names none in folder.
std::filesystem::path RequestedFile(const std::filesystem::path& folder,
                                    const std::string& request) {
  if (request.rfind("GET /", 0) != 0) {
    return {};
  }
  const std::string target =
      request.substr(5, request.find_first_of(" ?\r\n", 5) - 5);
  const std::filesystem::path relative(target);
  for (const auto& part : relative) {
    if (part == "..") {
      return {};
    }
  }
  const std::filesystem::path file = folder / relative;
  return !target.empty() && std::filesystem::is_regular_file(file)
             ? file
             : std::filesystem::path();
}

Script Answer(const std::filesystem::path& folder, const std::string& request) {
  const std::filesystem::path file = RequestedFile(folder, request);
  const std::string line = request.substr(0, request.find("\r\n"));
  if (file.empty()) {
    std::cerr << line << " -> 404" << std::endl;
    return {
        Send("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
             "Connection: close\r\n\r\n")};
  }
  const std::string body = test_server::ReadWholeFile(file);
  std::cerr << line << " -> 200, " << body.size() << " bytes" << std::endl;
  return {
      Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    return Usage();
  }
  const std::filesystem::path files = argv[1];
  const std::filesystem::path folder = argv[2];
  std::string identityName = "good";
  std::string range = "1.2-1.3";
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--identity") {
      identityName = argv[i + 1];
    } else if (option == "--tls") {
      range = argv[i + 1];
    } else {
      return Usage();
    }
  }
  const std::size_t dash = range.find('-');
  if (dash == std::string::npos || !kVersions.contains(range.substr(0, dash)) ||
      !kVersions.contains(range.substr(dash + 1))) {
    return Usage();
  }

  test_server::TestCertificates certificates =
      test_server::TestCertificatesIn(folder);
  if (!std::filesystem::exists(certificates.caBundle)) {
    certificates = test_server::WriteTestCertificates(folder);
  }
  const test_server::TlsIdentity* identity =
      test_server::IdentityNamed(certificates, identityName);
  if (identity == nullptr) {
    return Usage();
  }
  test_server::TlsOptions options{*identity};
  options.oldest = kVersions.at(range.substr(0, dash));
  options.newest = kVersions.at(range.substr(dash + 1));

  // Blocked before the server's thread starts, so that it inherits the mask
  // and the signals wait for sigwait here.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  test_server::TlsScriptedServer server(options);
  server.AnswerOthersWith(
      [files](const std::string& request) { return Answer(files, request); });
  std::cout << server.Port() << std::endl;
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
