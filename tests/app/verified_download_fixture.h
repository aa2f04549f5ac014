// A signed version file offering an installer against a scripted
// publisher, run through the whole program up to one click on Download.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "check/version_signature.h"
#include "tests/app/scenario.h"
#include "tests/support/http_answers.h"
#include "tests/support/publisher_key.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_environment.h"

inline const std::string kInstaller = "#!/bin/sh\necho installed > marker\n";

inline std::string HexSha256(const std::string& bytes) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  char hex[2 * sizeof hash + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

inline std::string Pinned(const std::string& address, const std::string& hex,
                          std::size_t size) {
  return address + "#sha256=" + hex + "&size=" + std::to_string(size);
}

inline std::string WholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class VerifiedDownloadTest : public testing::Test {
 protected:
  // Runs a check against a version file offering 1.02 at download, signed
  // by signer (unsigned when null) under the keys keyLine names, then
  // clicks Download once.
  void Run(const std::string& download, const PublisherKey* signer,
           const std::string& keyLine) {
    std::string versionFile = "102\n" + download + "\nNONE\n";
    if (signer != nullptr) {
      versionFile +=
          signer->SignatureLine(SignedMessage("102", download, "NONE")) + "\n";
    }
    server_.Answer("/version.txt",
                   {test_server::Send(test_server::OkWithLength(versionFile))});
    Scenario scenario;
    scenario.events = {"click 6", "click 6", "close 0"};
    scenario.localVersion = "Quorvel Demo\n101\n" +
                            server_.Url("/version.txt") + "\n" + keyLine + "\n";
    testing::internal::CaptureStderr();
    RunScenario(scenario);
    log_ = testing::internal::GetCapturedStderr();
  }

  // Nothing started and nothing left; the result view as it was, the
  // failure (text) in the info text, Download enabled again for a retry,
  // and one reason line logged.
  void ExpectRefused(const std::string& text) {
    const headless::ToolkitState& exit = *headless::ExitState();
    const auto entries = test_server::FolderEntries(temporary_.Folder());
    EXPECT_TRUE(exit.started.empty());
    EXPECT_TRUE(entries.empty()) << "left behind: " << entries[0];
    const headless::ToolkitState& shown = StateAtWait("close 0");
    int checked = 0;
    for (const auto& control : shown.controls) {
      if (control.id == 1) {
        EXPECT_EQ(control.text, "T33 T34");
      } else if (control.id == 3) {
        EXPECT_EQ(control.text, text);
      } else if (control.id == 6) {
        EXPECT_TRUE(control.enabled);
      } else {
        continue;
      }
      ++checked;
    }
    EXPECT_EQ(checked, 3);
    EXPECT_TRUE(log_.starts_with(
        "quorvel: update refused: " + server_.Url("/setup.sh") + ": "))
        << log_;
    EXPECT_EQ(std::count(log_.begin(), log_.end(), '\n'), 1) << log_;
  }

  int InstallerRequests() {
    int count = 0;
    for (const std::string& request : server_.Requests()) {
      count += !request.starts_with("GET /version.txt ");
    }
    return count;
  }

  test_server::TemporaryDirectoryScope temporary_;
  test_server::ScriptedServer server_;
  std::string log_;
};
