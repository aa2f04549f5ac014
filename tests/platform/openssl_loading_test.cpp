// OpenSSL is loaded at the first TLS connection, so the program runs on a
// system without a usable libssl and only TLS fails there, at once and
// cleanly. The probe runs as a process of its own, since the loader reads
// LD_LIBRARY_PATH only as a process starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string ProbeOutput(const std::string& environment) {
  std::string command = environment + " " OPENSSL_LOADING_PROBE " 2>&1";
  FILE* probe = popen(command.c_str(), "r");
  if (probe == nullptr) return "cannot run the probe";
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, probe) != nullptr) output += buffer;
  const int status = pclose(probe);
  if (status != 0) output += "exit status " + std::to_string(status);
  return output;
}

TEST(OpenSslLoading, FoundOnTheSystem) {
  EXPECT_EQ(ProbeOutput("env"), "loaded\n");
}

TEST(OpenSslLoading, ALibsslWithoutOpenSslsCallsLeavesTlsRefused) {
  EXPECT_EQ(ProbeOutput("env LD_LIBRARY_PATH=" STAND_IN_LIBSSL_FOLDER),
            "missing\nrefused\n");
}

}  // namespace
