// A resolver that never answers: the look-up counts against the connection's
// deadline, and the caller gets nothing back at that deadline, no later.
//
// The case runs itself again in a mount namespace of its own (unshare -m,
// which needs root), where /etc/resolv.conf names a loopback address whose
// UDP port 53 takes every query and answers none. Where no such namespace
// can be made the case is skipped.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/platform.h"
#include "tests/support/test_environment.h"

namespace {

// Set in the run inside the namespace.
constexpr char kInsideVariable[] = "QUORVEL_DEAF_RESOLVER_INSIDE";
constexpr char kCaseFilter[] =
    "--gtest_filter=PosixConnectionSlow.ADeafResolverEndsAtTheDeadline";
// The shell's word that the namespace could not be set up.
constexpr int kNoNamespace = 77;
using test_server::kLongestWait;
using test_server::kShortestWait;

// Runs argv and waits for it; its exit status, or -1.
int RunAndWait(const char* const argv[]) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// A UDP socket on port 53 of a loopback address of its own (127.x.y.z at
// random, so that runs side by side do not meet) that is never read.
class DeafResolver {
 public:
  DeafResolver() {
    std::random_device random;
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    for (int tries = 0; tries < 5 && socket_ >= 0 && !bound_; ++tries) {
      address.sin_addr.s_addr =
          htonl((127u << 24) | ((random() % 0xfffffeu) + 1));
      bound_ = bind(socket_, reinterpret_cast<const sockaddr*>(&address),
                    sizeof address) == 0;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    address_ = text;
  }
  ~DeafResolver() {
    if (socket_ >= 0) close(socket_);
  }
  bool Ok() const { return bound_; }
  const std::string& Address() const { return address_; }

 private:
  int socket_ = -1;
  bool bound_ = false;
  std::string address_;
};

TEST(PosixConnectionSlow, ADeafResolverEndsAtTheDeadline) {
  if (std::getenv(kInsideVariable) != nullptr) {
    const auto start = std::chrono::steady_clock::now();
    platform::ConnectFailure why = platform::ConnectFailure::kNone;
    EXPECT_EQ(platform::OpenConnection("update.quorvel-deaf-resolver.test", 80,
                                       platform::MonotonicSeconds() + 10, &why),
              nullptr);
    EXPECT_EQ(why, platform::ConnectFailure::kTimedOut);
    const double seconds = test_server::SecondsSince(start);
    EXPECT_GE(seconds, kShortestWait);
    EXPECT_LT(seconds, kLongestWait);
    return;
  }
  const char* const probe[] = {"unshare", "-m", "true", nullptr};
  if (RunAndWait(probe) != 0) {
    GTEST_SKIP() << "no mount namespace can be made here (unshare -m)";
  }
  DeafResolver resolver;
  if (!resolver.Ok()) {
    GTEST_SKIP() << "no UDP port 53 on a loopback address can be had here";
  }
  const std::filesystem::path folder = test_server::NewTestFolder();
  const std::filesystem::path resolvConf = folder / "resolv.conf";
  // The longest wait glibc allows for one try, so that the resolver itself
  // gives up well after the connection's deadline.
  test_server::WriteWholeFile(resolvConf, "nameserver " + resolver.Address() +
                                              "\noptions timeout:30 "
                                              "attempts:1\n");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  test_server::SetEnvironment(kInsideVariable, "1");
  const std::string script = "mount --bind \"$0\" /etc/resolv.conf || exit " +
                             std::to_string(kNoNamespace) +
                             "; exec \"$1\" \"$2\"";
  const std::string conf = resolvConf.string();
  const char* const inside[] = {"unshare",    "-m",           "sh",
                                "-c",         script.c_str(), conf.c_str(),
                                self.c_str(), kCaseFilter,    nullptr};
  const int status = RunAndWait(inside);
  test_server::UnsetEnvironment(kInsideVariable);
  std::filesystem::remove_all(folder);
  if (status == kNoNamespace) {
    GTEST_SKIP() << "/etc/resolv.conf cannot be replaced in a namespace";
  }
  EXPECT_EQ(status, 0) << "the run inside the namespace failed (see above)";
}

}  // namespace
