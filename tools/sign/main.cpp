// quorvel-sign: the publisher's tool that makes the key pair, signs the
// remote version file and checks it the way Quorvel will.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/signature_line.h"
#include "check/version_signature.h"
#include "data/text_lines.h"
#include "data/whole_file.h"
#include "platform/platform.h"
#include "tools/sign/file_bytes.h"
#include "tools/sign/installer_file.h"
#include "tools/sign/secret_key.h"
#include "tools/sign/verify.h"
#include "tools/sign/version_file.h"

namespace {

// Exit statuses as the usage text states them; kRefused comes only from a refusal in Verify, while
// usage errors and every Fail share kFailed.
constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kFailed = 2;

// The longest --days: a signature that outlives ten years guards little.
constexpr std::int64_t kMostDays = 3660;

// Printed to stdout for --help, and to stderr after each usage error; its rule that --url goes
// with --until or --days is the one main enforces.
constexpr char kUsage[] =
    "Usage:\n"
    "  quorvel-sign keygen SECRET-KEY-FILE\n"
    "  quorvel-sign sign SECRET-KEY-FILE VERSION-FILE [CHANGE-LOG-FILE]\n"
    "       [--installer FILE] [--url URL (--until YYYY-MM-DD | --days N)]\n"
    "  quorvel-sign verify KEY-LINE VERSION-FILE [CHANGE-LOG-FILE]\n"
    "       [--installer FILE] [--url URL]\n"
    "\n"
    "keygen  writes a new secret key to SECRET-KEY-FILE (never over an\n"
    "        existing file) and prints the key line, ed25519:..., for line 4\n"
    "        of localversion.txt.\n"
    "sign    sets line 4 of the remote version file to the signature of its\n"
    "        lines 1 to 3, keeping their bytes and the file's line ends.\n"
    "        With CHANGE-LOG-FILE, line 3 (the change-log address) first\n"
    "        gets #sha256= and the change log's hash, so the signature covers\n"
    "        the change log too.\n"
    "        --installer FILE: line 2 (the download address, http or https)\n"
    "        first gets #sha256=...&size=... for FILE, replacing an earlier\n"
    "        pin, so that the signature covers the installer's bytes too.\n"
    "        --until YYYY-MM-DD or --days N: the signature holds to the end\n"
    "        of that day (UTC), or of the Nth day after today, and only for\n"
    "        the version file at URL, its address as line 3 of\n"
    "        localversion.txt gives it (--url is then required). Re-sign\n"
    "        before that day.\n"
    "verify  says whether Quorvel with KEY-LINE (one to four keys) in its\n"
    "        localversion.txt would accept the version file today, shows\n"
    "        when its signature expires, and checks the change log when line\n"
    "        3 pins its hash and the installer when line 2 pins it. A file\n"
    "        signed with --until or --days needs --url.\n"
    "\n"
    "Lines are counted from 1, as in the publisher's guide. Keep the secret\n"
    "key off the web server, offline and backed up.\n"
    "Exit status: 0 done or accepted, 1 refused by verify, 2 an error.\n";

// Reports an error on stderr under the tool's name and returns kFailed, so a caller can end with
// return Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvel-sign: %s\n", message.c_str());
  return kFailed;
}

// As Fail, but follows the message with the whole usage text, for mistakes in the command line
// itself.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "quorvel-sign: %s\n\n%s", message.c_str(), kUsage);
  return kFailed;
}

// symlink_status does not follow links, so a dangling link at keyPath also counts as existing; a
// failed status check gives a type other than not_found and refuses too.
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
  // The public key line is taken before the key and its file text are wiped; both are wiped
  // whether or not the write succeeded, before either return below.
  std::string text = SecretKeyFileText(key);
  const bool written = WriteNewPrivateFile(keyPath, text);
  const std::string keyLine = PublicKeyLine(key);
  sodium_memzero(text.data(), text.size());
  sodium_memzero(key.data(), key.size());
  if (!written) {
    return Fail("cannot create " + keyPath);
  }
  // Only the key line goes to stdout, so the output can be captured as the line itself; the
  // guidance goes to stderr.
  std::printf("%s\n", keyLine.c_str());
  std::fprintf(stderr,
               "quorvel-sign: wrote the secret key to %s; put the line above "
               "as line 4 of localversion.txt\n",
               keyPath.c_str());
  return kDone;
}

// The options given before or between the operands.
struct Options {
  // Each is set at most once, since main refuses a repeated option; until and days are taken only
  // for sign.
  std::optional<std::string> installer;
  std::optional<std::string> url;
  std::optional<std::string> until;
  std::optional<std::string> days;
};

// Checks the expiry options before touching the key, then reads the key, change log, installer and
// version file, signs in memory and only then replaces the version file; a failure before that
// leaves it as it was.
int Sign(const std::string& keyPath, const std::string& versionPath,
         const std::optional<std::string>& changeLogPath,
         const Options& options) {
  // Left at its defaults when no expiry option is given: untilDate then stays empty, which the
  // final message also tests.
  SigningChoices choices;
  if (options.until || options.days) {
    // Today as a day number in UTC, the scale lastDay and the expiry date use.
    const std::int64_t today = DayOfUtcSeconds(platform::UtcSeconds());
    std::int64_t lastDay = 0;
    if (options.until && !ReadCalendarDate(*options.until, lastDay)) {
      return UsageError("--until takes a real date as YYYY-MM-DD");
    }
    if (options.days) {
      const std::string& days = *options.days;
      std::int64_t count = 0;
      // Accumulates digits, but any non-digit, or a count already past kMostDays, gives kMostDays
      // + 1, which then sticks, so the value stays small: "3660" gives 3660, "4000" gives 4000 and
      // is refused below, "40000" and "12a" give 3661.
      for (const char c : days) {
        count = c >= '0' && c <= '9' && count <= kMostDays
                    ? count * 10 + (c - '0')
                    : kMostDays + 1;
      }
      // Empty text and zero are refused too; leading zeros pass, "007" being 7.
      if (days.empty() || count < 1 || count > kMostDays) {
        return UsageError("--days takes a number of days from 1 to " +
                          std::to_string(kMostDays));
      }
      // The signature holds to the end of the Nth day after today: --days 1 ends with tomorrow.
      lastDay = today + count;
    }
    // Only --until can get here with a past day, as --days adds at least one; so options.until is
    // set whenever this message is built.
    if (lastDay < today) {
      return UsageError("--until " + *options.until +
                        " has passed: the file would be refused at once");
    }
    // main has already required --url with --until or --days, so options.url is set here.
    choices.untilDate = CalendarDateText(lastDay);
    choices.url = *options.url;
  }
  SecretKeyBytes key;
  if (const std::string error = ReadSecretKeyFile(keyPath, key);
      !error.empty()) {
    return Fail(error);
  }
  // Only a warning: signing goes on.
  if (OthersMayRead(keyPath)) {
    std::fprintf(stderr,
                 "quorvel-sign: warning: other users may read the secret key "
                 "%s; make it readable by you alone (chmod 600)\n",
                 keyPath.c_str());
  }
  if (changeLogPath) {
    std::string changeLog;
    if (!ReadWholeFile(*changeLogPath, changeLog)) {
      return Fail("cannot read the change log " + *changeLogPath);
    }
    choices.changeLogHash.emplace();
    crypto_hash_sha256(choices.changeLogHash->data(),
                       reinterpret_cast<const unsigned char*>(changeLog.data()),
                       changeLog.size());
  }
  // Without --installer this returns empty text and choices.installer stays unset.
  if (const std::string error =
          ReadInstallerFacts(options.installer, choices.installer);
      !error.empty()) {
    return Fail(error);
  }
  std::string bytes;
  if (!ReadWholeFile(versionPath, bytes)) {
    return Fail("cannot read the version file " + versionPath);
  }
  // The key is wiped as soon as signing is done, before the result is even looked at.
  const SignResult result = SignVersionBytes(bytes, key, choices);
  sodium_memzero(key.data(), key.size());
  if (!result.error.empty()) {
    return Fail("cannot sign " + versionPath + ": " + result.error);
  }
  // ReplaceFile moves the new bytes over the file only once they are written whole, so on failure
  // the message can say the file is unchanged.
  if (const std::string error = ReplaceFile(versionPath, result.bytes);
      !error.empty()) {
    return Fail(error + "; " + versionPath + " is unchanged");
  }
  // The expiry note is a temporary string whose c_str() lives until printf returns, at the end of
  // the full expression.
  std::printf(
      "signed %s%s%s%s\n", versionPath.c_str(),
      choices.changeLogHash ? " (line 3 pins the change log's SHA-256)" : "",
      choices.installer ? " (line 2 pins the installer)" : "",
      choices.untilDate.empty()
          ? ""
          : (" (valid for " + choices.url + " until the end of " +
             choices.untilDate + " UTC)")
                .c_str());
  return kDone;
}

// Checks a version file as Quorvel would: the keys from the key line, up to four lines of the
// file, the optional change log and installer, and the present time go to VerifyVersionLines,
// whose verdict decides the exit status.
int Verify(const std::string& keyLine, const std::string& versionPath,
           const std::optional<std::string>& changeLogPath,
           const Options& options) {
  PublicKeys keys;
  if (ReadPublicKeys(keyLine, keys) != KeyLine::kKey) {
    return Fail(
        "the key line must be one to four keys, each ed25519: and the base64 "
        "of 32 bytes as keygen prints it, separated by single blanks");
  }
  std::array<std::string, 4> lines;
  std::int32_t count = 0;
  if (!ReadTextFileIntoTable(versionPath, lines, count)) {
    return Fail("cannot read the version file " + versionPath);
  }
  // Too few lines is an error, exit 2, not a refusal.
  if (count < 3) {
    return Fail(versionPath + " has " + std::to_string(count) +
                " line(s); a version file needs 3");
  }
  std::optional<std::string> changeLog;
  // emplace() makes the string that the read fills; without a path changeLog stays unset.
  if (changeLogPath && !ReadWholeFile(*changeLogPath, changeLog.emplace())) {
    return Fail("cannot read the change log " + *changeLogPath);
  }
  VerifyInputs inputs;
  inputs.changeLog = std::move(changeLog);
  // An absent --url reaches the verifier as empty text.
  inputs.url = options.url.value_or("");
  // The present time, against which the signature's expiry is judged.
  inputs.utcSeconds = platform::UtcSeconds();
  if (const std::string error =
          ReadInstallerFacts(options.installer, inputs.installer);
      !error.empty()) {
    return Fail(error);
  }
  const Verdict verdict = VerifyVersionLines(keyLine, lines, count, inputs);
  // The expiry is printed even for a refused file; notes go to stderr and do not by themselves
  // change the exit status.
  if (!verdict.expiry.empty()) {
    std::printf("expiry: %s\n", verdict.expiry.c_str());
  }
  for (const std::string& note : verdict.notes) {
    std::fprintf(stderr, "quorvel-sign: note: %s\n", note.c_str());
  }
  // Any refusal text means exit 1, kept apart from exit 2, which the errors use.
  if (!verdict.refusal.empty()) {
    std::fprintf(stderr, "quorvel-sign: refused: %s: %s\n", versionPath.c_str(),
                 verdict.refusal.c_str());
    return kRefused;
  }
  std::printf("accepted: %s\n", versionPath.c_str());
  return kDone;
}

}  // namespace

// --help or -h anywhere wins over everything else; keygen takes exactly one further argument as
// its file name, while sign and verify let options and operands come in any order.
int main(int argc, char** argv) {
  // argv[0], the program's name, is left out.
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
  if (command == "keygen") {
    return arguments.size() == 2 ? Keygen(arguments[1])
                                 : UsageError("keygen takes one file name");
  }
  if (command != "sign" && command != "verify") {
    return UsageError("unknown command " + command);
  }
  Options options;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // --until and --days are options only for sign; given to verify they fall to the "--" test
    // below and are refused as unknown.
    std::optional<std::string>* option =
        argument == "--installer"                    ? &options.installer
        : argument == "--url"                        ? &options.url
        : argument == "--until" && command == "sign" ? &options.until
        : argument == "--days" && command == "sign"  ? &options.days
                                                     : nullptr;
    if (option == nullptr) {
      if (argument.starts_with("--")) {
        return UsageError(command + " has no option " + argument);
      }
      operands.push_back(argument);
      continue;
    }
    // The value is the next argument whatever it looks like, so --url --days takes "--days" as the
    // address; a missing value or a second use is refused.
    if (i + 1 == arguments.size() || option->has_value()) {
      return UsageError(argument + " takes one value, once");
    }
    *option = arguments[++i];
  }
  if (options.until && options.days) {
    return UsageError("give --until or --days, not both");
  }
  // Both sides are false for verify, which never has --until or --days, so verify may take --url
  // alone; for sign, --url and an expiry option come together or not at all, so --url alone and
  // --days alone are both refused.
  if ((options.until || options.days) != (command == "sign" && options.url)) {
    return UsageError(
        "--url goes with --until or --days: an expiring signature names the "
        "version file's own address");
  }
  // localversion.txt can hold no line end or NUL: such an address could
  // never match the one a checker signs with.
  if (options.url && (options.url->empty() ||
                      options.url->find_first_of(std::string("\r\n\0", 3)) !=
                          std::string::npos)) {
    return UsageError("--url takes the version file's address");
  }
  // The key, the version file and, optionally, the change log; for verify the first operand is the
  // key line itself rather than a path.
  if (operands.size() < 2 || operands.size() > 3) {
    return UsageError(command + " takes two or three operands");
  }
  const std::optional<std::string> changeLog =
      operands.size() == 3 ? std::optional<std::string>(operands[2])
                           : std::nullopt;
  return command == "sign"
             ? Sign(operands[0], operands[1], changeLog, options)
             : Verify(operands[0], operands[1], changeLog, options);
}
