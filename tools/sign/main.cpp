// quorvel-sign: the publisher's tool that makes the key pair, signs the
// remote version file and checks it the way Quorvel will.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/version_signature.h"
#include "data/text_lines.h"
#include "data/whole_file.h"
#include "tools/sign/file_bytes.h"
#include "tools/sign/secret_key.h"
#include "tools/sign/verify.h"
#include "tools/sign/version_file.h"

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kFailed = 2;

constexpr char kUsage[] =
    "Usage:\n"
    "  quorvel-sign keygen SECRET-KEY-FILE\n"
    "  quorvel-sign sign SECRET-KEY-FILE VERSION-FILE [CHANGE-LOG-FILE]\n"
    "  quorvel-sign verify PUBLIC-KEY-LINE VERSION-FILE [CHANGE-LOG-FILE]\n"
    "\n"
    "keygen  writes a new secret key to SECRET-KEY-FILE (never over an\n"
    "        existing file) and prints the key line, ed25519:..., for line 4\n"
    "        of localversion.txt.\n"
    "sign    sets line 4 of the remote version file to the signature of its\n"
    "        lines 1 to 3, keeping their bytes and the file's line ends.\n"
    "        With CHANGE-LOG-FILE, line 3 (the change-log address) first\n"
    "        gets #sha256= and the change log's hash, so the signature covers\n"
    "        the change log too.\n"
    "verify  says whether Quorvel with the key line PUBLIC-KEY-LINE in its\n"
    "        localversion.txt would accept the version file, and the change\n"
    "        log when line 3 pins its hash.\n"
    "\n"
    "Lines are counted from 1, as in the publisher's guide. Keep the secret\n"
    "key off the web server, offline and backed up.\n"
    "Exit status: 0 done or accepted, 1 refused by verify, 2 an error.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvel-sign: %s\n", message.c_str());
  return kFailed;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "quorvel-sign: %s\n\n%s", message.c_str(), kUsage);
  return kFailed;
}

int Keygen(const std::string& keyPath) {
  std::error_code ignored;
  if (std::filesystem::symlink_status(keyPath, ignored).type() !=
      std::filesystem::file_type::not_found) {
    return Fail(keyPath + " exists already; keygen never overwrites a key");
  }
  SecretKeyBytes key;
  if (!NewSecretKey(key)) {
    return Fail("libsodium cannot start");
  }
  std::string text = SecretKeyFileText(key);
  const bool written = WriteNewPrivateFile(keyPath, text);
  const std::string keyLine = PublicKeyLine(key);
  sodium_memzero(text.data(), text.size());
  sodium_memzero(key.data(), key.size());
  if (!written) {
    return Fail("cannot create " + keyPath);
  }
  std::printf("%s\n", keyLine.c_str());
  std::fprintf(stderr,
               "quorvel-sign: wrote the secret key to %s; put the line above "
               "as line 4 of localversion.txt\n",
               keyPath.c_str());
  return kDone;
}

int Sign(const std::string& keyPath, const std::string& versionPath,
         const std::optional<std::string>& changeLogPath) {
  SecretKeyBytes key;
  if (const std::string error = ReadSecretKeyFile(keyPath, key);
      !error.empty()) {
    return Fail(error);
  }
  if (OthersMayRead(keyPath)) {
    std::fprintf(stderr,
                 "quorvel-sign: warning: other users may read the secret key "
                 "%s; make it readable by you alone (chmod 600)\n",
                 keyPath.c_str());
  }
  std::optional<Sha256> changeLogHash;
  if (changeLogPath) {
    std::string changeLog;
    if (!ReadWholeFile(*changeLogPath, changeLog)) {
      return Fail("cannot read the change log " + *changeLogPath);
    }
    changeLogHash.emplace();
    crypto_hash_sha256(changeLogHash->data(),
                       reinterpret_cast<const unsigned char*>(changeLog.data()),
                       changeLog.size());
  }
  std::string bytes;
  if (!ReadWholeFile(versionPath, bytes)) {
    return Fail("cannot read the version file " + versionPath);
  }
  const SignResult result = SignVersionBytes(bytes, key, changeLogHash);
  sodium_memzero(key.data(), key.size());
  if (!result.error.empty()) {
    return Fail("cannot sign " + versionPath + ": " + result.error);
  }
  if (const std::string error = ReplaceFile(versionPath, result.bytes);
      !error.empty()) {
    return Fail(error + "; " + versionPath + " is unchanged");
  }
  std::printf("signed %s%s\n", versionPath.c_str(),
              changeLogHash ? " (line 3 pins the change log's SHA-256)" : "");
  return kDone;
}

int Verify(const std::string& keyLine, const std::string& versionPath,
           const std::optional<std::string>& changeLogPath) {
  PublicKeys keys;
  if (ReadPublicKeys(keyLine, keys) != KeyLine::kKey) {
    return Fail(
        "the key line must be ed25519: and the base64 of 32 bytes, "
        "as keygen prints it (up to four such keys, separated by single "
        "blanks)");
  }
  std::array<std::string, 4> lines;
  std::int32_t count = 0;
  if (!ReadTextFileIntoTable(versionPath, lines, count)) {
    return Fail("cannot read the version file " + versionPath);
  }
  if (count < 3) {
    return Fail(versionPath + " has " + std::to_string(count) +
                " line(s); a version file needs 3");
  }
  std::optional<std::string> changeLog;
  if (changeLogPath && !ReadWholeFile(*changeLogPath, changeLog.emplace())) {
    return Fail("cannot read the change log " + *changeLogPath);
  }
  const Verdict verdict = VerifyVersionLines(keyLine, lines, changeLog);
  if (!verdict.note.empty()) {
    std::fprintf(stderr, "quorvel-sign: note: %s\n", verdict.note.c_str());
  }
  if (!verdict.refusal.empty()) {
    std::fprintf(stderr, "quorvel-sign: refused: %s: %s\n", versionPath.c_str(),
                 verdict.refusal.c_str());
    return kRefused;
  }
  std::printf("accepted: %s\n", versionPath.c_str());
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return kDone;
    }
  }
  if (arguments.empty()) {
    return UsageError("no command given");
  }
  const std::string& command = arguments[0];
  const std::size_t operands = arguments.size() - 1;
  if (command == "keygen") {
    return operands == 1 ? Keygen(arguments[1])
                         : UsageError("keygen takes one file name");
  }
  if (command != "sign" && command != "verify") {
    return UsageError("unknown command " + command);
  }
  if (operands < 2 || operands > 3) {
    return UsageError(command + " takes two or three operands");
  }
  const std::optional<std::string> changeLog =
      operands == 3 ? std::optional<std::string>(arguments[3]) : std::nullopt;
  return command == "sign" ? Sign(arguments[1], arguments[2], changeLog)
                           : Verify(arguments[1], arguments[2], changeLog);
}
