#include "ui/verified_download.h"

#include <cstdint>

#include "check/installer_download.h"
#include "data/tables.h"
#include "platform/platform.h"
#include "ui/language_texts.h"
#include "ui/window_numbers.h"

namespace {

// The longest the window goes without looking for events while the
// download runs; the progress bar follows at the same pace.
constexpr int kLookMilliseconds = 20;
// How long a close waits for the download to wind down: its waits end at
// their next look at the clock, a tenth of a second apart.
constexpr int kWindDownMilliseconds = 150;

void Work(void* download) {
  DownloadInstaller(*static_cast<InstallerDownload*>(download));
}

int ProgressOf(const InstallerDownload& download) {
  const std::int64_t received =
      download.received.load(std::memory_order_relaxed);
  return static_cast<int>(received * platform::kProgressMaximum /
                          download.pin.size);
}

bool IsCloseRequest(const platform::Event& event) {
  return (event.kind == platform::EventKind::kControl &&
          event.number == kCloseButton) ||
         (event.kind == platform::EventKind::kClose &&
          event.number == kMainWindow);
}

// Follows the helper until it is done; false when the user closed first.
bool FollowDownload(platform::Helper* helper,
                    const InstallerDownload& download) {
  int shown = -1;
  for (;;) {
    platform::Event event{};
    if (platform::WaitForEventWithin(kLookMilliseconds, event) &&
        IsCloseRequest(event)) {
      return false;
    }
    const int progress = ProgressOf(download);
    if (progress != shown) {
      platform::SetProgressValue(kProgressBar, progress);
      shown = progress;
    }
    if (platform::WaitForHelper(helper, 0)) {
      return true;
    }
  }
}

void ShowFailure(const InstallerDownload& download, const std::string& status) {
  platform::LogLine("quorvel: update refused: " + download.reason);
  const int line = download.end == InstallerEnd::kBytesDiffer
                       ? kDownloadDiffersLine
                       : kDownloadFailedLine;
  platform::SetControlText(kStatusBox, status);
  platform::SetControlText(kInfoText,
                           LanguageLinesJoined({kErrorHeadingLine, line}));
  platform::SetProgressValue(kProgressBar, platform::kProgressMaximum);
  platform::EnableControl(kActionButton, true);
}

}  // namespace

bool RunVerifiedDownload(const InstallerPin& pin) {
  const std::string status = platform::ControlText(kStatusBox);
  platform::EnableControl(kActionButton, false);
  platform::SetControlText(kStatusBox, StatusLine(kDownloadingStatusLine));
  platform::SetProgressValue(kProgressBar, platform::kProgressMinimum);
  // Left to the helper should the user close while it still runs: it is
  // freed with the process.
  auto* download = new InstallerDownload(pin);
  if (!MakeInstallerFolder(*download)) {
    ShowFailure(*download, status);
    delete download;
    return false;
  }
  platform::Helper* helper = platform::StartHelper(Work, download);
  if (helper == nullptr) {
    download->reason = pin.address + ": no thread can be started for it";
    platform::DeleteFolder(download->folder);
    ShowFailure(*download, status);
    delete download;
    return false;
  }
  if (!FollowDownload(helper, *download)) {
    // Every wait of the fetch ends at its next look; the unnamed file goes
    // with the helper's end, then the folder. A helper that is not done by
    // then is left to end with the process, its folder emptied of nothing.
    platform::AbandonConnections();
    if (platform::WaitForHelper(helper, kWindDownMilliseconds)) {
      // Verified just as the user closed: not started, so not kept.
      if (download->end == InstallerEnd::kVerified) {
        platform::DeleteFileAt(download->path);
        platform::DeleteFolder(download->folder);
      }
      delete download;
    } else {
      platform::DeleteFolder(download->folder);
    }
    platform::ReleaseHelper(helper);
    return true;
  }
  platform::ReleaseHelper(helper);
  if (download->end == InstallerEnd::kVerified &&
      !platform::StartVerifiedFile(download->path)) {
    download->end = InstallerEnd::kFailed;
    download->reason = download->path + ": the system could not start it";
    platform::DeleteFileAt(download->path);
    platform::DeleteFolder(download->folder);
  }
  const bool verified = download->end == InstallerEnd::kVerified;
  if (!verified) {
    ShowFailure(*download, status);
  }
  delete download;
  return verified;
}
