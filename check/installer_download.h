// The verified download of a signed, pinned installer: fetched like the
// check's files, into a new folder of its own in the temporary directory,
// hashed as it arrives, and named there only when its size and SHA-256 are
// the pinned ones.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "check/installer_pin.h"

enum class InstallerEnd {
  kVerified,     // the file is whole, verified and named at path
  kFailed,       // the fetch failed, or nothing could be stored
  kBytesDiffer,  // the bytes came, but not the signed ones
};

// The silence within the body after which a download fails.
inline constexpr std::int64_t kInstallerSilenceSeconds = 30;
// The whole download may take this long, and a second more for every
// kInstallerBytesPerSecond of the pinned size.
inline constexpr std::int64_t kInstallerBaseSeconds = 60;
inline constexpr std::int64_t kInstallerBytesPerSecond = 64 * 1024;

// One download. Made by the thread that follows it; the fetch may run on a
// helper thread, which alone writes the results.
struct InstallerDownload {
  explicit InstallerDownload(InstallerPin installerPin)
      : pin(std::move(installerPin)) {}

  const InstallerPin pin;
  std::string folder;  // made by MakeInstallerFolder
  // Body bytes received so far, for the progress shown meanwhile.
  std::atomic<std::int64_t> received{0};

  InstallerEnd end = InstallerEnd::kFailed;
  std::string path;    // with kVerified: the verified file
  std::string reason;  // otherwise: "<url>: why", for the reason line
};

// Makes the download's folder; false (with the reason set) when none can be
// made.
bool MakeInstallerFolder(InstallerDownload& download);

// Fetches the pinned address into the folder and verifies it. On any end
// but kVerified, the folder and everything of the download are removed.
void DownloadInstaller(InstallerDownload& download);
