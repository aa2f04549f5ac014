// quorvel-download URL: the Download button's verified download of a pinned
// URL (RunVerifiedDownload), over the in-memory toolkit with events that
// only measure (looking_events.cpp). Prints the longest gap between two
// looks for events, removes the verified file and its
// folder, and exits 0 when the file was verified, 1 otherwise.
#include <cstdio>
#include <filesystem>

#include "bench/looking_events.h"
#include "check/http_fetch.h"
#include "check/installer_pin.h"
#include "ui/verified_download.h"

int main(int argc, char** argv) {
  InstallerPin pin;
  if (argc != 2 || ReadInstallerPin(argv[1], pin) != PinRead::kPinned) {
    std::fprintf(stderr, "usage: quorvel-download URL#sha256=...&size=...\n");
    return 2;
  }
  if (StartNetwork() != 1) return 1;
  StartLooking();
  const bool verified = RunVerifiedDownload(pin);
  EndNetwork();
  std::printf("  longest gap between looks for window events: %.2f ms\n",
              LongestLookGapSeconds() * 1e3);
  if (!HandedOverFile().empty()) {
    std::filesystem::remove_all(
        std::filesystem::path(HandedOverFile()).parent_path());
  }
  return verified ? 0 : 1;
}
