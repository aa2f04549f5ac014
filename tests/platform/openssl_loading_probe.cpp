// Prints whether the program's TLS found OpenSSL ("loaded" or "missing") and,
// when it is missing, that a connection refuses to start TLS at once
// ("refused") rather than fail in some other way.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "platform/connection_layer.h"
#include "platform/platform.h"
#include "platform/posix/openssl_library.h"

int main() {
  if (platform::LoadedOpenSsl() != nullptr) {
    std::puts("loaded");
    return 0;
  }
  std::puts("missing");
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
  platform::Connection connection{
      platform::SocketLayer(static_cast<platform::SocketHandle>(ends[0]))};
  const bool started = platform::StartTls(&connection, "localhost",
                                          platform::MonotonicSeconds() + 5);
  std::puts(started ? "started" : "refused");
  close(ends[1]);
  return 0;
}
