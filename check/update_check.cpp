// The update check as a whole:
//   EndWithOutcome, ReportStep, StepPause  the outcome and the steps shown
//   DownloadToTemporaryFile,
//   ReadDownloadedFile                     a download, then its lines
//   ChangeLogMatchesItsPin                 the change log against its pin
//   RunUpdateCheck                         the check, step by step
//   LocalKeyUsable, ChecksAreSigned,
//   SignedInstallerPin                     what the local key and the signed
//                                          version file allow
#include "check/update_check.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "check/check_report.h"
#include "check/http_fetch.h"
#include "check/installer_pin.h"
#include "check/temporary_path.h"
#include "check/version_signature.h"
#include "check/version_trust.h"
#include "data/run_mode.h"
#include "data/tables.h"
#include "data/text_lines.h"
#include "data/versions.h"
#include "data/whole_file.h"
#include "platform/platform.h"

namespace {

constexpr int kInteractivePauseMilliseconds = 250;
constexpr int kQuietPauseMilliseconds = 150;
// Far more than any version file or change log holds; a body beyond is
// not one, and is not taken.
constexpr std::int64_t kMostVersionFileBytes = 64 * 1024;
constexpr std::int64_t kMostChangeLogBytes = 1024 * 1024;

int EndWithOutcome(CheckOutcome outcome) {
  ReportCheckFailure(outcome);
  return 0;
}

// The change log's bytes match the SHA-256 its URL pins, if it pins one.
// Said in the diagnosis line when they do not.
bool ChangeLogMatchesItsPin(const std::string& url, std::string_view bytes) {
  Sha256 pin;
  const HashPin hashPin = ReadHashPin(url, pin);
  if (hashPin == HashPin::kNone ||
      (hashPin == HashPin::kPinned && BytesHaveSha256(bytes, pin))) {
    return true;
  }
  platform::LogLine("quorvel: change log refused: " + url +
                    ": its SHA-256 differs from the one its address pins");
  return false;
}

void ReportStep(int step, int percent) {
  ReportCheckStep(step, percent);
  StepPause();
}

// Downloads url into a new file of its own in the temporary directory,
// taking at most mostBodyBytes. Its path, or empty when the download failed
// (nothing is left behind then, and one line says why).
std::string DownloadToTemporaryFile(const std::string& url,
                                    std::int64_t mostBodyBytes) {
  BodyFile file = TemporaryBodyFile(url);
  // No fetch when there is nowhere to keep what it brings.
  Fetched fetched;
  fetched.end = FetchEnd::kNoFile;
  fetched.lastUrl = url;
  if (file.Open()) {
    fetched = FetchUrl(url, file, mostBodyBytes);
  }
  if (fetched.end != FetchEnd::kDone) {
    platform::LogLine(FetchFailureText(url, fetched, mostBodyBytes));
    return {};
  }
  return file.Path();
}

// Reads the downloaded file into table by the line reading rule, pauses,
// and deletes it. False when it cannot be opened (it is deleted all the
// same).
bool ReadDownloadedFile(const std::string& path, std::span<std::string> table,
                        std::int32_t& counter) {
  platform::File* file = platform::OpenFileForReading(path);
  if (file == nullptr) {
    platform::DeleteFileAt(path);
    return false;
  }
  ReadLinesIntoTable(file, table, counter);
  platform::CloseFile(file);
  StepPause();
  platform::DeleteFileAt(path);
  return true;
}

}  // namespace

void StepPause() {
  platform::SleepMilliseconds(IsInteractiveMode()
                                  ? kInteractivePauseMilliseconds
                                  : kQuietPauseMilliseconds);
}

int RunUpdateCheck() {
  ReportStep(0, 0);
  if (StartNetwork() == 0) {
    return EndWithOutcome(kNetworkFailed);
  }
  ReportStep(1, 20);
  const std::string versionPath =
      DownloadToTemporaryFile(LocalVersionInfo[2], kMostVersionFileBytes);
  if (versionPath.empty()) {
    return EndWithOutcome(kVersionDownloadFailed);
  }
  ReportStep(2, 40);
  std::int32_t remoteLineCounter = 0;
  if (!ReadDownloadedFile(versionPath, RemoteVersionInfo, remoteLineCounter)) {
    return EndWithOutcome(kVersionFileUnreadable);
  }
  ReportStep(3, 60);
  if (const std::string why =
          WhyVersionFileRefused(LocalVersionInfo[3], LocalVersionInfo[2],
                                RemoteVersionInfo, platform::UtcSeconds());
      !why.empty()) {
    platform::LogLine("quorvel: version file refused: " + LocalVersionInfo[2] +
                      ": " + why);
    return EndWithOutcome(kLatestVersionInvalid);
  }
  ReportStep(4, 80);
  if (!IsUpdate(LocalVersionInfo[1], RemoteVersionInfo[0])) {
    return EndWithOutcome(kNoUpdate);
  }
  if (RemoteVersionInfo[2] == kNoChangeLog) {
    return 1;
  }
  ReportStep(5, 90);
  const std::string changeLogPath =
      DownloadToTemporaryFile(RemoteVersionInfo[2], kMostChangeLogBytes);
  if (changeLogPath.empty()) {
    return EndWithOutcome(kChangeLogDownloadFailed);
  }
  // Read once: the bytes whose hash is checked are the bytes shown, whatever
  // another user does to the file by its name meanwhile.
  std::string changeLog;
  const bool readable = ReadWholeFile(changeLogPath, changeLog);
  if (!ChangeLogMatchesItsPin(RemoteVersionInfo[2], changeLog)) {
    platform::DeleteFileAt(changeLogPath);
    return EndWithOutcome(kChangeLogDownloadFailed);
  }
  ReportStep(6, 95);
  ChangeLogCount = 0;
  if (readable) {
    ReadLinesFromBytes(changeLog, ChangeLog, ChangeLogCount);
    StepPause();
  }
  platform::DeleteFileAt(changeLogPath);
  return readable ? 1 : EndWithOutcome(kChangeLogUnreadable);
}

bool LocalKeyUsable() {
  PublicKeys keys;
  return ReadPublicKeys(LocalVersionInfo[3], keys) != KeyLine::kMalformed;
}

bool ChecksAreSigned() {
  PublicKeys keys;
  return ReadPublicKeys(LocalVersionInfo[3], keys) == KeyLine::kKey;
}

bool SignedInstallerPin(InstallerPin& pin) {
  return ChecksAreSigned() &&
         ReadInstallerPin(RemoteVersionInfo[1], pin) == PinRead::kPinned;
}
