// What a check trusts in a remote version file: without a key only a plain
// web address to download from; with a key only a version file its
// signature covers; and a change log that matches the SHA-256 its address
// pins.
#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/base64.h"
#include "check/download_address.h"
#include "check/http_fetch.h"
#include "check/installer_pin.h"
#include "check/signature_line.h"
#include "check/update_check.h"
#include "check/version_signature.h"
#include "check/version_trust.h"
#include "data/tables.h"
#include "tests/check/check_recorder.h"
#include "tests/support/http_answers.h"
#include "tests/support/publisher_key.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_environment.h"

namespace {

using test_server::OkWithLength;
using test_server::ScriptedServer;
using test_server::Send;

constexpr int kUpdate = 100;

// The diagnosis line goes to standard error on Linux; on Windows it goes to
// the debugger, where a test cannot read it.
#ifdef _WIN32
constexpr bool kLogReadable = false;
#else
constexpr bool kLogReadable = true;
#endif

std::string Hex(const unsigned char* bytes, std::size_t size) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

std::string Sha256Hex(const std::string& text) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
  return Hex(hash, sizeof hash);
}

class VersionTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTables();
    ModeParameter = "muted";
    check_recorder::Clear();
  }
  void TearDown() override { EndNetwork(); }

  // A whole check against a version file of these bytes, with a change log
  // served too; kUpdate or the outcome.
  int Check(const std::string& keyLine, const std::string& versionFile) {
    ResetTables();
    ModeParameter = "muted";
    check_recorder::Clear();
    if (now_) {
      check_recorder::SetUtcSeconds(*now_);
    }
    server_.Answer("/version.txt", {Send(OkWithLength(versionFile))});
    server_.Answer("/changes.txt", {Send(OkWithLength(kChangeLog))});
    LocalVersionInfo = {"Product", "101", server_.Url("/version.txt"), keyLine};
    if (RunUpdateCheck() == 1) return kUpdate;
    const std::vector<std::string> reports = check_recorder::Reports();
    return reports.empty() ? -1 : std::stoi(reports.back().substr(8));
  }

  std::string ChangeLogUrl() const { return server_.Url("/changes.txt"); }

  const std::string kChangeLog = "one\r\ntwo";
  std::optional<std::int64_t> now_;  // the calendar clock; unset: the system's
  test_server::TemporaryDirectoryScope temporary_;
  ScriptedServer server_;
};

// The addresses an attacker on the path or on the server has used, and
// their neighbours: without a signature only a plain web address is taken.
TEST_F(VersionTrustTest, WithoutAKeyOnlyAPlainWebAddressIsTaken) {
  const std::string longAddress =
      "https://example.com/" + std::string(2028, 'a');
  const struct {
    std::string address;
    bool taken;
  } cases[] = {
      {"http://example.com/editor-setup-1.02.exe", true},
      {"HTTPS://example.com/a?b=c&d=%20", true},
      {longAddress, true},
      {longAddress + "a", false},
      {"\"C:\\Windows\\System32\\cmd.exe\" /c echo W1 > "
       "C:\\Users\\Public\\W1.txt",
       false},
      {"C:\\Windows\\System32\\cmd.exe\" /c echo W2 > "
       "C:\\Users\\Public\\W2.txt "
       "& rem ",
       false},
      {"\\\\attacker\\share\\payload.exe", false},
      {"ms-msdt:/id PCWDiagnostic /skip force /param \"IT_BrowseForFile=x\"",
       false},
      {"search-ms:query=invoice&crumb=location:\\\\attacker\\share", false},
      {"/usr/bin/id", false},
      {"uninstall.sh", false},
      {"smb://attacker.example/share/invoice.pdf", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://example.com/a b", false},
      {"http://example.com/\"quoted\"", false},
      {"http://exämple.com/", false},
      {"http://", false},
      {"", false},
      // A file-name resolver handed these steps out of the address: dot
      // pieces escaped in any way, a backslash, a "%" that a shell expands.
      {"https://x.example/../../../../../../../../../windows/system32/"
       "notepad.exe",
       false},
      {"https://x.example/users/%USERNAME%/Downloads/payload.exe", false},
      {"https://x.example/%2e%2E/%2E./.%2e/windows/notepad.exe", false},
      {"http://x.example/./setup.exe", false},
      {"http://x.example/a/..", false},
      {"http://x.example/a/...?x", false},
      {"http://../setup.exe", false},
      {"http://x.example/a?f=/../b", false},
      {"http://x.example/a%2F..%2Fb", false},
      {"http://x.example/a%5C%2e%5Cb", false},
      {"http://x.example\\..\\setup.exe", false},
      {"http://x.example/setup.exe\\", false},
      {"http://x.example/a%", false},
      {"http://x.example/a%2", false},
      {"http://x.example/a%g0", false},
      {"http://x.example/a%%41", false},
      // Their neighbours are plain web addresses.
      {"http://x.example/v1.02/setup..exe", true},
      {"http://x.example/.well-known/a.", true},
      {"http://x.example/%2e%2Etxt?q=%41%2f#..x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsSafeWebAddress(c.address), c.taken);
    EXPECT_EQ(Check("", "102\r\n" + c.address + "\r\nNONE\r\n"),
              c.taken ? kUpdate : 3);
  }
  // A planted file named like the address changes nothing: the address is
  // opened, never started (the headless program only records it).
  EXPECT_FALSE(ChecksAreSigned());
}

TEST_F(VersionTrustTest, WithAKeyOnlyWhatItsSignatureCoversIsTaken) {
  const PublisherKey key;
  const PublisherKey other;
  const std::string program =
      "\"C:\\Program Files\\Editor\\update.exe\" /quiet";
  const std::string line2 = ChangeLogUrl();
  const std::string signature =
      key.SignatureLine(SignedMessage("102", program, line2));
  const auto file = [&](const std::string& line0, const std::string& line1,
                        const std::string& line2Text,
                        const std::string& line3) {
    return line0 + "\r\n" + line1 + "\r\n" + line2Text + "\r\n" + line3 +
           "\r\n";
  };
  const struct {
    const char* name;
    std::string versionFile;
    int end;
  } cases[] = {
      {"valid: a program path is trusted",
       file("102", program, line2, signature), kUpdate},
      {"line 0 changed", file("103", program, line2, signature), 3},
      {"line 1 changed", file("102", program + " ", line2, signature), 3},
      {"line 2 changed", file("102", program, line2 + "x", signature), 3},
      {"signed by another key",
       file("102", program, line2,
            other.SignatureLine(SignedMessage("102", program, line2))),
       3},
      {"signature cut short",
       file("102", program, line2, signature.substr(0, signature.size() - 4)),
       3},
      {"signature without its prefix",
       file("102", program, line2, signature.substr(kEd25519Prefix.size())), 3},
      {"line 3 missing", "102\r\n" + program + "\r\n" + line2 + "\r\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Check(key.KeyLine(), c.versionFile), c.end);
  }
  EXPECT_TRUE(ChecksAreSigned());
  EXPECT_TRUE(LocalKeyUsable());
}

TEST_F(VersionTrustTest, AKeyLineThatHoldsNoKeyIsRefused) {
  const PublisherKey key;
  const PublisherKey other;
  const std::string bare = other.KeyLine().substr(kEd25519Prefix.size());
  const struct {
    std::string line;
    bool usable;
    bool signedChecks;
  } cases[] = {
      {"", true, false},
      {"ed25519 not quite", true, false},
      {key.KeyLine(), true, true},
      {"ed25519:", false, false},
      {key.KeyLine().substr(0, key.KeyLine().size() - 2), false, false},
      {key.KeyLine() + "AAAA", false, false},
      {"ed25519:not base64 at all!", false, false},
      // The prefix in any letter case; a key-like text that is no key line
      // is a typo, never ordinary text.
      {"ED25519:" + key.KeyLine().substr(kEd25519Prefix.size()), true, true},
      {"eD25519:" + key.KeyLine().substr(kEd25519Prefix.size()), true, true},
      {"ED25519:c2hvcnQ=", false, false},
      {" " + key.KeyLine(), false, false},
      {"\t\t" + key.KeyLine(), false, false},
      {"  Ed25519:", false, false},
      {"key: ed25519:" + key.KeyLine().substr(kEd25519Prefix.size()), false,
       false},
      {key.KeyLine().substr(kEd25519Prefix.size()), false, false},
      {" " + key.KeyLine().substr(kEd25519Prefix.size()) + " ", false, false},
      {"Licensed to Example Ltd.", true, false},
      {"  indented text", true, false},
      // Up to four keys, each one whole, separated by single blanks.
      {key.KeyLine() + " " + other.KeyLine(), true, true},
      {key.KeyLine() + " ED25519:" + bare + " " + key.KeyLine() + " " +
           other.KeyLine(),
       true, true},
      {key.KeyLine() + " " + key.KeyLine() + " " + key.KeyLine() + " " +
           key.KeyLine() + " " + key.KeyLine(),
       false, false},
      {key.KeyLine() + "  " + other.KeyLine(), false, false},
      {key.KeyLine() + " ", false, false},
      {key.KeyLine() + "\t" + other.KeyLine(), false, false},
      {key.KeyLine() + " " + bare, false, false},
      {key.KeyLine() + " ed25519:c2hvcnQ=", false, false},
      {key.KeyLine() + " Licensed to Example Ltd.", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    LocalVersionInfo[3] = c.line;
    EXPECT_EQ(LocalKeyUsable(), c.usable);
    EXPECT_EQ(ChecksAreSigned(), c.signedChecks);
  }
}

// While a publisher moves to a new key, either key of the line may sign;
// a key that is not on the line may not.
TEST_F(VersionTrustTest, ASignatureByAnyKeyOfTheLineIsTaken) {
  const PublisherKey oldKey;
  const PublisherKey newKey;
  const PublisherKey stranger;
  const std::string program = "\"C:\\Program Files\\Editor\\update.exe\"";
  const std::string message = SignedMessage("102", program, "NONE");
  const auto file = [&](const PublisherKey& signer) {
    return "102\r\n" + program + "\r\nNONE\r\n" +
           signer.SignatureLine(message) + "\r\n";
  };
  const std::string bothKeys = oldKey.KeyLine() + " " + newKey.KeyLine();
  EXPECT_EQ(Check(bothKeys, file(oldKey)), kUpdate);
  EXPECT_EQ(Check(bothKeys, file(newKey)), kUpdate);
  EXPECT_EQ(Check(bothKeys, file(stranger)), 3);
  EXPECT_EQ(Check(newKey.KeyLine(), file(oldKey)), 3);
}

TEST_F(VersionTrustTest, AChangeLogMustMatchTheHashItsAddressPins) {
  const PublisherKey key;
  const std::string good = Sha256Hex(kChangeLog);
  const std::string wrong = Sha256Hex(kChangeLog + "x");
  const struct {
    const char* name;
    std::string fragment;
    bool signedFile;
    int end;
  } cases[] = {
      {"pinned, unsigned", "#sha256=" + good, false, kUpdate},
      {"pinned in capitals, unsigned",
       "#sha256=" +
           [&] {
             std::string upper = good;
             for (char& c : upper) c = static_cast<char>(std::toupper(c));
             return upper;
           }(),
       false, kUpdate},
      {"pinned, signed", "#sha256=" + good, true, kUpdate},
      {"another hash, unsigned", "#sha256=" + wrong, false, 5},
      {"another hash, signed", "#sha256=" + wrong, true, 5},
      {"hash cut short", "#sha256=" + good.substr(1), false, 5},
      {"not hex", "#sha256=" + std::string(64, 'g'), false, 5},
      {"another fragment", "#top", false, kUpdate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line1 = "https://example.com/setup.exe";
    const std::string line2 = ChangeLogUrl() + c.fragment;
    std::string versionFile = "102\r\n" + line1 + "\r\n" + line2 + "\r\n";
    if (c.signedFile) {
      versionFile += key.SignatureLine(SignedMessage("102", line1, line2));
    }
    EXPECT_EQ(Check(c.signedFile ? key.KeyLine() : "", versionFile), c.end);
    EXPECT_EQ(test_server::FolderEntries(temporary_.Folder()),
              std::vector<std::string>{});
  }
}

// Replay: an expiring signature names the file's own address and its last
// day, so an old file stops being taken and one signed for another address
// (another product's) is refused here.
TEST_F(VersionTrustTest, AnExpiringSignatureHoldsForItsAddressUntilItsDay) {
  const PublisherKey key;
  const std::string url = server_.Url("/version.txt");
  const std::string line1 = "https://example.com/setup.exe";
  const auto file = [&](const std::string& signatureLine) {
    return "102\n" + line1 + "\nNONE\n" + signatureLine + "\n";
  };
  const auto bound = [&](const std::string& address, const std::string& day) {
    return key.SignatureLine(
               BoundSignedMessage(address, "102", line1, "NONE", day)) +
           " until=" + day;
  };
  std::int64_t lastDay = 0;
  ASSERT_TRUE(ReadCalendarDate("2026-06-30", lastDay));
  const std::int64_t midnightAfter = (lastDay + 1) * 24 * 60 * 60;
  const struct {
    const char* name;
    std::string versionFile;
    std::int64_t now;
    int end;
  } cases[] = {
      {"valid until a later day", file(bound(url, "2026-06-30")),
       midnightAfter - 30 * 24 * 60 * 60, kUpdate},
      {"the last second of its day", file(bound(url, "2026-06-30")),
       midnightAfter - 1, kUpdate},
      {"expired at the midnight after", file(bound(url, "2026-06-30")),
       midnightAfter, 3},
      {"expired a year ago", file(bound(url, "2025-06-30")), midnightAfter, 3},
      {"signed for another address",
       file(bound(server_.Url("/other/version.txt"), "2026-06-30")),
       midnightAfter - 1, 3},
      {"its day changed after signing",
       file(key.SignatureLine(
                BoundSignedMessage(url, "102", line1, "NONE", "2026-06-30")) +
            " until=2026-07-30"),
       midnightAfter - 1, 3},
      {"the first form with a day added",
       file(key.SignatureLine(SignedMessage("102", line1, "NONE")) +
            " until=2026-06-30"),
       midnightAfter - 1, 3},
      {"not a real date", file(bound(url, "2026-06-31")), 0, 3},
      {"two blanks",
       file(key.SignatureLine(
                BoundSignedMessage(url, "102", line1, "NONE", "2026-06-30")) +
            "  until=2026-06-30"),
       0, 3},
      {"other text after the blank",
       file(key.SignatureLine(SignedMessage("102", line1, "NONE")) + " x"), 0,
       3},
      {"the first form never expires",
       file(key.SignatureLine(SignedMessage("102", line1, "NONE"))),
       midnightAfter + 1000LL * 24 * 60 * 60, kUpdate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    now_ = c.now;
    testing::internal::CaptureStderr();
    const int end = Check(key.KeyLine(), c.versionFile);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(end, c.end);
    if (kLogReadable && c.end == 3) {
      EXPECT_NE(log.find("quorvel: version file refused: " + url + ": "),
                std::string::npos)
          << log;
    }
  }
  now_ = midnightAfter;
  testing::internal::CaptureStderr();
  Check(key.KeyLine(), file(bound(url, "2026-06-30")));
  const std::string log = testing::internal::GetCapturedStderr();
  if (kLogReadable) {
    EXPECT_NE(log.find(": signature expired on 2026-06-30\n"),
              std::string::npos);
  }
}

// A signed download address may pin its installer; a pin that is not of the
// exact form refuses the file before anything is shown. Until the verified
// download exists, a good pin leaves the address to be started as it stands.
TEST_F(VersionTrustTest, ASignedPinMustBeOfTheExactForm) {
  const PublisherKey key;
  const std::string hex = Sha256Hex("installer");
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  const std::string address = "https://example.com/editor-1.02-setup.exe";
  const struct {
    const char* name;
    std::string line1;
    int signedEnd;
    int unsignedEnd;  // no key: an ordinary web address, pin or not
  } cases[] = {
      {"pinned", address + "#sha256=" + hex + "&size=9", kUpdate, kUpdate},
      {"pinned in capitals", address + "#sha256=" + upper + "&size=9", kUpdate,
       kUpdate},
      {"plain http pinned",
       "http://example.com/s.exe#sha256=" + hex + "&size=9", kUpdate, kUpdate},
      {"no size", address + "#sha256=" + hex, 3, kUpdate},
      {"size 0", address + "#sha256=" + hex + "&size=0", 3, kUpdate},
      {"size over 2^40", address + "#sha256=" + hex + "&size=1099511627777", 3,
       kUpdate},
      {"a bad hex digit", address + "#sha256=" + hex.substr(1) + "x&size=9", 3,
       kUpdate},
      {"something after it", address + "#sha256=" + hex + "&size=9&x", 3,
       kUpdate},
      {"another fragment", address + "#release-notes", kUpdate, kUpdate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string versionFile =
        "102\r\n" + c.line1 + "\r\nNONE\r\n" +
        key.SignatureLine(SignedMessage("102", c.line1, "NONE")) + "\r\n";
    EXPECT_EQ(Check(key.KeyLine(), versionFile), c.signedEnd);
    InstallerPin pin;
    EXPECT_EQ(SignedInstallerPin(pin),
              c.signedEnd == kUpdate && c.line1.find("sha256") != c.line1.npos);
    if (c.signedEnd == kUpdate && SignedInstallerPin(pin)) {
      EXPECT_EQ(pin.address, c.line1.substr(0, c.line1.find('#')));
      EXPECT_EQ(pin.size, 9);
    }
    EXPECT_EQ(Check("", versionFile), c.unsignedEnd);
    EXPECT_FALSE(SignedInstallerPin(pin));
  }
}

// Another user who may write in the temporary folder swaps the downloaded
// change log for their own text once its hash has been checked: what the
// window gets is the very bytes that were hashed.
TEST_F(VersionTrustTest, TheChangeLogShownIsTheOneWhoseHashWasChecked) {
  const std::filesystem::path folder = temporary_.Folder();
  check_recorder::OnStep(6, [&folder] {
    for (const std::string& name : test_server::FolderEntries(folder)) {
      test_server::WriteWholeFile(folder / "swap", "attacker's text");
      std::filesystem::rename(folder / "swap", folder / name);
    }
  });
  const std::string line1 = "https://example.com/setup.exe";
  const std::string line2 = ChangeLogUrl() + "#sha256=" + Sha256Hex(kChangeLog);
  const int end = Check("", "102\r\n" + line1 + "\r\n" + line2 + "\r\n");
  check_recorder::OnStep(-1, {});
  EXPECT_EQ(end, kUpdate);
  EXPECT_EQ(ChangeLogCount, 2);
  EXPECT_EQ(ChangeLog[0], "one");
  EXPECT_EQ(ChangeLog[1], "two");
  EXPECT_EQ(test_server::FolderEntries(folder), std::vector<std::string>{});
}

// The one rule behind both the check and quorvel-sign verify, with the
// reason each refusal gives.
TEST(WhyVersionFileRefused, SaysWhyAFileMayNotBeActedOn) {
  const PublisherKey key;
  const PublisherKey other;
  const std::string url = "https://example.com/version.txt";
  const std::string web = "https://example.com/setup.exe";
  const std::string program = "/opt/example/setup";
  const std::string pinned = web + "#sha256=" + Sha256Hex("x") + "&size=1";
  const auto lines = [](std::string a, std::string b, std::string c,
                        std::string d) {
    return std::array<std::string, 4>{a, b, c, d};
  };
  const std::string signature =
      key.SignatureLine(SignedMessage("102", program, "NONE"));
  const auto bound = [&](const std::string& line1, const std::string& day) {
    return key.SignatureLine(
               BoundSignedMessage(url, "102", line1, "NONE", day)) +
           " until=" + day;
  };
  std::int64_t lastDay = 0;
  ASSERT_TRUE(ReadCalendarDate("2026-06-30", lastDay));
  const std::int64_t lastSecond = (lastDay + 1) * 24 * 60 * 60 - 1;
  const struct {
    std::string keyLine;
    std::array<std::string, 4> lines;
    std::int64_t now;
    std::string why;
  } cases[] = {
      {"", lines("102", web, "NONE", ""), 0, ""},
      {"", lines("1000", web, "NONE", ""), 0,
       "line 1 is no version number from 1 to 999"},
      {"", lines("102", program, "NONE", signature), 0,
       "line 2 is no plain web address, and only a signed file may name "
       "anything else"},
      {key.KeyLine(), lines("102", program, "NONE", signature), 0, ""},
      {other.KeyLine() + " " + key.KeyLine(),
       lines("102", program, "NONE", signature), 0, ""},
      {key.KeyLine(), lines("102", program, "NONE", ""), 0,
       "the file has no line 4: it is not signed"},
      {key.KeyLine(), lines("102", program + "x", "NONE", signature), 0,
       "line 4 is no signature of lines 1 to 3 by a key of the key line"},
      {other.KeyLine(), lines("102", program, "NONE", signature), 0,
       "line 4 is no signature of lines 1 to 3 by a key of the key line"},
      {key.KeyLine(), lines("102", pinned, "NONE", bound(pinned, "2026-06-30")),
       lastSecond, ""},
      {key.KeyLine(), lines("102", web, "NONE", bound(web, "2026-06-30")),
       lastSecond + 1, "signature expired on 2026-06-30"},
      {key.KeyLine(), lines("102", web + "x", "NONE", bound(web, "2026-06-30")),
       0,
       "line 4 is no signature of lines 1 to 3 for this address until "
       "2026-06-30 by a key of the key line"},
      {key.KeyLine(), lines("102", web, "NONE", signature + " x"), 0,
       "line 4 holds more than a signature, one blank and until=YYYY-MM-DD "
       "with a real date"},
      {key.KeyLine(),
       lines(
           "102", web + "#sha256=1", "NONE",
           key.SignatureLine(SignedMessage("102", web + "#sha256=1", "NONE"))),
       0,
       "line 2's pin is not exactly #sha256=, 64 hex digits, &size= and a "
       "byte count from 1 to 2^40, on an http or https address"},
      {"ed25519:AAAA", lines("102", web, "NONE", ""), 0,
       "the key line holds no key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[1] + " / " + c.keyLine);
    EXPECT_EQ(WhyVersionFileRefused(c.keyLine, url, c.lines, c.now), c.why);
  }
}

}  // namespace
