// Signing rewrites only line 3 (and line 2's pin): every other byte and line
// end stays, and the checker's own functions accept what comes out.
#include "tools/sign/version_file.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "data/line_splitter.h"
#include "data/text_lines.h"

namespace {

// SHA-256("abc"), from FIPS 180-2.
constexpr char kAbcHex[] =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Reads the pin through ReadHashPin, the checker's own rule, so the expected pin text and the hash
// handed to signing agree by construction; a failed read is reported through EXPECT_EQ.
Sha256 AbcHash() {
  Sha256 hash;
  EXPECT_EQ(ReadHashPin(std::string("#sha256=") + kAbcHex, hash),
            HashPin::kPinned);
  return hash;
}

// A fixed seed gives the same key pair on every run; sodium_init must have returned 0 or 1 before
// the pair is derived.
struct TestKey {
  SecretKeyBytes secret;
  PublicKeyBytes publicKey;
  TestKey() {
    EXPECT_GE(sodium_init(), 0);
    unsigned char seed[crypto_sign_SEEDBYTES] = {7};
    crypto_sign_seed_keypair(publicKey.data(), secret.data(), seed);
  }
};

// The signed bytes with their line 3 replaced by "{SIG}", after checking
// that the checker's reading of them carries a valid signature.
std::string WithSignatureMarked(const std::string& bytes,
                                const PublicKeyBytes& key) {
  std::array<std::string, 4> lines;
  std::int32_t count = 0;
  ReadLinesFromBytes(bytes, lines, count);
  EXPECT_EQ(count, 4);
  EXPECT_TRUE(SignatureValid(lines[3],
                             SignedMessage(lines[0], lines[1], lines[2]), key));
  std::string marked = bytes;
  const std::size_t at = marked.find(lines[3]);
  if (!lines[3].empty() && at != std::string::npos) {
    marked.replace(at, lines[3].size(), "{SIG}");
  }
  return marked;
}

TEST(SignVersionBytes, KeepsEveryByteButTheSignatureLine) {
  // A line of exactly kMostLineBytes bytes is the longest the checker stores whole, so signing
  // must accept it.
  const std::string longest(kMostLineBytes, 'x');
  struct Case {
    const char* name;
    std::string before;
    bool pin;
    std::string after;
  } cases[] = {
      {"LF, no line 3", "101\nhttp://h/a.exe\nNONE\n", false,
       "101\nhttp://h/a.exe\nNONE\n{SIG}\n"},
      {"CR LF, old signature and a later line",
       "101\r\nhttp://h/a.exe\r\nNONE\r\ned25519:old\r\nmore\r\n", false,
       "101\r\nhttp://h/a.exe\r\nNONE\r\n{SIG}\r\nmore\r\n"},
      {"CR alone", "101\rhttp://h/a.exe\rNONE\r", false,
       "101\rhttp://h/a.exe\rNONE\r{SIG}\r"},
      {"no line end after line 2", "101\r\nu\r\nNONE", false,
       "101\r\nu\r\nNONE\r\n{SIG}"},
      {"old line 3 without line end", "101\nu\nNONE\ned25519:old", false,
       "101\nu\nNONE\n{SIG}"},
      {"byte-order mark, line 2's own line end",
       "\xEF\xBB\xBF"
       "101\r\nu\r\nNONE\n",
       false,
       "\xEF\xBB\xBF"
       "101\r\nu\r\nNONE\n{SIG}\n"},
      {"LF CR: an empty line 3", "101\nu\nNONE\n\rmore", false,
       "101\nu\nNONE\n{SIG}\rmore"},
      {"lines as long as the checker stores, after a byte-order mark",
       "\xEF\xBB\xBF" + longest + "\n" + longest + "\n" + longest + "\n", false,
       "\xEF\xBB\xBF" + longest + "\n" + longest + "\n" + longest +
           "\n{SIG}\n"},
      {"pin added", "101\r\nu\r\nhttp://h/c.txt\r\n", true,
       "101\r\nu\r\nhttp://h/c.txt#sha256=" + std::string(kAbcHex) +
           "\r\n{SIG}\r\n"},
      {"pin renewed, old signature replaced",
       "101\nu\nhttp://h/c.txt#sha256=00\ned25519:old\n", true,
       "101\nu\nhttp://h/c.txt#sha256=" + std::string(kAbcHex) + "\n{SIG}\n"},
  };
  const TestKey key;
  for (const Case& c : cases) {
    // Without a pin the choices stay default; with one, the change log URL in lines[2] gains the
    // fragment holding the hash of "abc".
    SigningChoices choices;
    if (c.pin) {
      choices.changeLogHash = AbcHash();
    }
    // Each case must sign without error; the signature is then checked and masked before the whole
    // text is compared, line ends included.
    const SignResult result = SignVersionBytes(c.before, key.secret, choices);
    EXPECT_EQ(result.error, "") << c.name;
    EXPECT_EQ(WithSignatureMarked(result.bytes, key.publicKey), c.after)
        << c.name;
  }
}

// Even with a change log hash to write, a short file yields the error and no bytes at all.
TEST(SignVersionBytes, RefusesFilesOfFewerThanThreeLines) {
  const TestKey key;
  for (const std::string bytes : {"", "101\n", "101\nu\n",
                                  "\xEF\xBB\xBF"
                                  "101\r\nu",
                                  "101\n\n"}) {
    SigningChoices choices;
    choices.changeLogHash = AbcHash();
    const SignResult result = SignVersionBytes(bytes, key.secret, choices);
    EXPECT_NE(result.error.find("a version file needs 3"), std::string::npos)
        << bytes;
    EXPECT_EQ(result.bytes, "");
  }
}

// The checker keeps a line's first 4,096 bytes: a longer line would be
// signed as cut, and the publisher's own text would not be what it acts on.
TEST(SignVersionBytes, RefusesALineTheCheckerWouldCut) {
  // One byte more than the checker keeps, so each case must be refused, with or without a pin,
  // before any bytes are produced.
  const std::string longer(kMostLineBytes + 1, 'x');
  const struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {longer + "\nu\nNONE\n", "line 1 is longer than 4096 bytes"},
      {"\xEF\xBB\xBF" + longer + "\nu\nNONE\n",
       "line 1 is longer than 4096 bytes"},
      {"101\r\nhttps://h/" + longer + "\r\nNONE\r\n",
       "line 2 is longer than 4096 bytes"},
      {"101\nu\nhttps://h/" + longer, "line 3 is longer than 4096 bytes"},
  };
  const TestKey key;
  for (const auto& c : cases) {
    for (const bool pin : {false, true}) {
      SigningChoices choices;
      if (pin) {
        choices.changeLogHash = AbcHash();
      }
      const SignResult result = SignVersionBytes(c.bytes, key.secret, choices);
      // find returning 0 requires the error to begin with the text that names the line that is too
      // long.
      EXPECT_EQ(result.error.find(c.error), 0u) << result.error;
      EXPECT_EQ(result.bytes, "");
    }
  }
}

TEST(WithHashPin, SetsTheFragmentTheCheckerReads) {
  const std::string pin = std::string("#sha256=") + kAbcHex;
  const struct {
    std::string line2;
    std::string pinned;  // empty: refused
  } cases[] = {
      {"https://h/c.txt", "https://h/c.txt" + pin},
      {"https://h/c.txt#sha256=" + std::string(64, '0'),
       "https://h/c.txt" + pin},
      {"https://h/c.txt#sha256=12", "https://h/c.txt" + pin},
      {"https://h/c.txt \t", "https://h/c.txt" + pin},
      {"NONE", ""},
      {"", ""},
      {"https://h/c.txt#top", ""},
      // The reading rule keeps 4,096 bytes: a cut pin would pin nothing.
      {"https://h/" + std::string(4096 - 10 - 72 + 1, 'c'), ""},
      {"https://h/" + std::string(4096 - 10 - 72, 'c'),
       "https://h/" + std::string(4096 - 10 - 72, 'c') + pin},
  };
  for (const auto& c : cases) {
    std::string error;
    // Only the first 40 bytes label a failure, since some lines run past 4,000 bytes.
    const std::string shown = c.line2.substr(0, 40);
    EXPECT_EQ(WithHashPin(c.line2, AbcHash(), error), c.pinned) << shown;
    // An error is set exactly when no line comes back.
    EXPECT_EQ(error.empty(), !c.pinned.empty()) << shown;
  }
}

TEST(SignVersionBytes, PinsTheInstallerAndSignsTheSecondForm) {
  const TestKey key;
  InstallerFacts installer{AbcHash(), 3};
  SigningChoices choices;
  choices.installer = installer;
  choices.url = "https://h/version.txt";
  choices.untilDate = "2026-06-30";
  const std::string pin = "#sha256=" + std::string(kAbcHex) + "&size=3";
  // Bare, with trailing blanks, with an older pin, and with an upper-case pin of another size:
  // each must end up with the same pin.
  const std::string earlierPins[] = {
      "https://h/setup.exe", "https://h/setup.exe \t",
      "https://h/setup.exe#sha256=00&size=1",
      "https://h/setup.exe#SHA256=" + std::string(kAbcHex) + "&size=9"};
  for (const std::string& line1 : earlierPins) {
    SCOPED_TRACE(line1);
    const SignResult result = SignVersionBytes(
        "102\r\n" + line1 + "\r\nNONE\r\nold\r\n", key.secret, choices);
    ASSERT_EQ(result.error, "");
    std::array<std::string, 4> lines;
    std::int32_t count = 0;
    ReadLinesFromBytes(result.bytes, lines, count);
    EXPECT_EQ(lines[1], "https://h/setup.exe" + pin);
    EXPECT_TRUE(lines[3].ends_with(" until=2026-06-30"));
    // Only the part before the first space is the signature; the rest is the until field.
    EXPECT_TRUE(SignatureValid(
        lines[3].substr(0, lines[3].find(' ')),
        BoundSignedMessage(choices.url, "102", lines[1], "NONE", "2026-06-30"),
        key.publicKey));
  }
  // Another fragment, a plain path, an empty line and an ftp URL cannot take the pin, so signing
  // fails and returns no bytes.
  for (const std::string line1 :
       {"https://h/setup.exe#top", "/opt/setup", "", "ftp://h/s"}) {
    SCOPED_TRACE(line1);
    const SignResult result =
        SignVersionBytes("102\n" + line1 + "\nNONE\n", key.secret, choices);
    EXPECT_NE(result.error, "");
    EXPECT_EQ(result.bytes, "");
  }
  std::string error;
  // A size of 0 lies outside the range WithInstallerPin accepts, and the error names that range.
  installer.size = 0;
  EXPECT_EQ(WithInstallerPin("https://h/s.exe", installer, error), "");
  EXPECT_NE(error.find("1 byte to 1 TiB"), std::string::npos);
}

}  // namespace
