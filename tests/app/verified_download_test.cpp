// The Download button for a signed, pinned installer, through the whole
// program against a scripted publisher: what is verified and handed over,
// what is refused and what is left behind.
#include <algorithm>
#include <cctype>

#include "tests/app/verified_download_fixture.h"

namespace {

using test_server::Send;

TEST_F(VerifiedDownloadTest, OnlyTheSignedBytesAreHandedOver) {
  const PublisherKey key;
  const PublisherKey second;
  // The two key lines are joined by a single blank, the spacing the start-up test accepts.
  const std::string twoKeys = key.KeyLine() + " " + second.KeyLine();
  const std::string hex = HexSha256(kInstaller);
  std::string upperHex = hex;
  // An upper-case pin is expected to verify as well, so the pin is compared without regard to
  // case.
  for (char& c : upperHex) c = static_cast<char>(std::toupper(c));
  std::string changed = kInstaller;
  // Flipping the low bit of the fourth byte keeps the size, so only the hash can tell the bytes
  // apart.
  changed[3] ^= 1;
  // The head announces the full length but only two body bytes follow, so the transfer itself
  // fails before any size or hash check.
  const std::string cutOff = "HTTP/1.1 200 OK\r\nContent-Length: " +
                             std::to_string(kInstaller.size()) + "\r\n\r\n#!";
  // kFailed and kDiffers are told apart by the info text ExpectRefused expects for each.
  enum Result { kVerified, kFailed, kDiffers };
  const struct {
    const char* name;
    std::string answer;
    // The references bind to locals declared above, which outlive the cases array.
    const std::string& pinHex;
    const PublisherKey& signer;
    const std::string& keyLine;
    Result result;
  } cases[] = {
      {"verified", test_server::OkWithLength(kInstaller), hex, key,
       key.KeyLine(), kVerified},
      {"pin in upper case", test_server::OkWithLength(kInstaller), upperHex,
       key, key.KeyLine(), kVerified},
      {"signed by the second of two keys",
       test_server::OkWithLength(kInstaller), hex, second, twoKeys, kVerified},
      {"one byte changed", test_server::OkWithLength(changed), hex, key,
       key.KeyLine(), kDiffers},
      {"one byte more, announced", test_server::OkWithLength(kInstaller + "x"),
       hex, key, key.KeyLine(), kDiffers},
      {"one byte more, unannounced",
       "HTTP/1.1 200 OK\r\n\r\n" + kInstaller + "x", hex, key, key.KeyLine(),
       kDiffers},
      {"one byte fewer", test_server::OkWithLength(kInstaller.substr(1)), hex,
       key, key.KeyLine(), kDiffers},
      {"cut off", cutOff, hex, key, key.KeyLine(), kFailed},
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", hex,
       key, key.KeyLine(), kFailed},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case answers /setup.sh again before its run, so every run sees only its own answer.
    server_.Answer("/setup.sh", {Send(test.answer)});
    Run(Pinned(server_.Url("/setup.sh"), test.pinHex, kInstaller.size()),
        &test.signer, test.keyLine);
    const headless::ToolkitState& exit = *headless::ExitState();
    if (test.result == kVerified) {
      ASSERT_EQ(exit.started.size(), 1u);
      const std::filesystem::path path = exit.started[0];
      EXPECT_EQ(path.filename(), "setup.sh");
      // The installer is expected in its own new subfolder of the temporary folder, named with the
      // quorvel- prefix and open to its owner only.
      EXPECT_EQ(path.parent_path().parent_path(), temporary_.Folder());
      EXPECT_TRUE(
          path.parent_path().filename().string().starts_with("quorvel-"));
      EXPECT_EQ(std::filesystem::status(path.parent_path()).permissions() &
                    std::filesystem::perms::all,
                std::filesystem::perms::owner_all);
      EXPECT_EQ(WholeFile(path), kInstaller);
      // Ended by the download: the close never came.
      EXPECT_EQ(headless::Waits().back().event, "click 6");
      // Removing the subfolder keeps the temporary folder empty, which later refused cases check
      // through ExpectRefused.
      std::filesystem::remove_all(path.parent_path());
    } else {
      ExpectRefused(test.result == kDiffers ? "T0\nT50" : "T0\nT49");
    }
  }
}

// The signed address redirects elsewhere, yet the saved file takes its name from the last segment
// of the signed address, "latest", not from the redirect target.
TEST_F(VerifiedDownloadTest, RedirectLeadsToTheInstallerUnderItsSignedName) {
  const PublisherKey key;
  server_.Answer("/latest", {Send("HTTP/1.1 302 Found\r\nLocation: "
                                  "/files/v102/editor.bin?x=1\r\n"
                                  "Content-Length: 0\r\n\r\n")});
  server_.Answer("/files/v102/editor.bin?x=1",
                 {Send(test_server::OkWithLength(kInstaller))});
  Run(Pinned(server_.Url("/latest"), HexSha256(kInstaller), kInstaller.size()),
      &key, key.KeyLine());
  const headless::ToolkitState& exit = *headless::ExitState();
  ASSERT_EQ(exit.started.size(), 1u);
  EXPECT_EQ(std::filesystem::path(exit.started[0]).filename(), "latest");
  EXPECT_EQ(WholeFile(exit.started[0]), kInstaller);
}

// Whoever wrote an unsigned file wrote its pin too: the address goes to the
// browser as it stands, and nothing is fetched.
TEST_F(VerifiedDownloadTest, UnsignedPinIsOpenedNeverFetched) {
  server_.Answer("/setup.sh", {Send(test_server::OkWithLength(kInstaller))});
  const std::string download = Pinned(server_.Url("/setup.sh"),
                                      HexSha256(kInstaller), kInstaller.size());
  // A null signer and an empty key line make the version file unsigned.
  Run(download, nullptr, "");
  // The whole pinned address, fragment included, is handed over as it stands.
  EXPECT_EQ(StateAtWait("close 0").started, std::vector<std::string>{download});
  // Only requests for version.txt are expected; any other request would count as an installer
  // fetch.
  EXPECT_EQ(InstallerRequests(), 0);
  EXPECT_TRUE(test_server::FolderEntries(temporary_.Folder()).empty());
}

}  // namespace
