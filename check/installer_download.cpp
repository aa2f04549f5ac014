/*
 * Downloads a pinned installer into a folder of its own. A sink hashes and counts each body chunk
 * before passing it to a BodyFile, and it keeps the file only when the count and SHA-256 equal the
 * pin. MakeInstallerFolder must run first so that download.folder exists. DownloadInstaller then
 * records end, path or reason in the shared InstallerDownload, and it deletes the folder on every
 * end but kDone.
 */
#include "check/installer_download.h"

#include <sodium.h>

#include <cstring>
#include <utility>

#include "check/body_file.h"
#include "check/http_fetch.h"
#include "check/temporary_path.h"
#include "platform/platform.h"

namespace {

// The installer's body: into a body file named once verified, counted and
// hashed on its way there.
class VerifiedSink final : public BodySink {
 public:
  VerifiedSink(InstallerDownload& download, BodyFile& file)
      : download_(download), file_(file) {}

  // The hash and count restart on each Open, so they measure only bytes written since the latest
  // Open.
  bool Open() override {
    crypto_hash_sha256_init(&hash_);
    count_ = 0;
    return file_.Open();
  }

  bool Write(std::string_view bytes) override {
    crypto_hash_sha256_update(
        &hash_, reinterpret_cast<const unsigned char*>(bytes.data()),
        bytes.size());
    count_ += static_cast<std::int64_t>(bytes.size());
    // This store is relaxed because the counter is read only for progress and orders nothing else.
    download_.received.store(count_, std::memory_order_relaxed);
    return file_.Write(bytes);
  }

  bool Keep() override {
    Sha256 actual;
    crypto_hash_sha256_final(&hash_, actual.data());
    // Size is checked before the hash. For example, a body of 1000 bytes against a pin of 1024
    // reads "1000 bytes, not the 1024 signed".
    if (count_ != download_.pin.size) {
      mismatch_ = std::to_string(count_) + " bytes, not the " +
                  std::to_string(download_.pin.size) + " signed";
    } else if (actual != download_.pin.hash) {
      mismatch_ = "SHA-256 differs from the signed one";
    }
    if (!mismatch_.empty()) {
      file_.Drop();
      return false;
    }
    return file_.Keep();
  }

  void Drop() override { file_.Drop(); }

  // Why the bytes are not the signed ones; empty when they are or when
  // the body never came whole.
  const std::string& Mismatch() const { return mismatch_; }

 private:
  InstallerDownload& download_;
  BodyFile& file_;
  crypto_hash_sha256_state hash_{};
  std::int64_t count_ = 0;
  std::string mismatch_;
};

}  // namespace

bool MakeInstallerFolder(InstallerDownload& download) {
  if (MakeTemporaryFolder(download.folder)) {
    return true;
  }
  download.reason = download.pin.address + ": no folder can be made for it";
  return false;
}

void DownloadInstaller(InstallerDownload& download) {
  const InstallerPin& pin = download.pin;
  BodyFile file(download.folder, download.folder + platform::kPathSeparator,
                InstallerFileName(pin.address), {});
  file.NameWithoutToken();
  VerifiedSink sink(download, file);
  FetchBounds bounds;
  // For example, a pin of 10 MiB allows 60 + 10485760 / 65536 = 60 + 160 = 220 seconds.
  bounds.wholeSeconds =
      kInstallerBaseSeconds + pin.size / kInstallerBytesPerSecond;
  bounds.bodySilenceSeconds = kInstallerSilenceSeconds;
  const Fetched fetched = FetchUrl(pin.address, sink, pin.size, bounds);
  // kDone is the only end that records a path. Every other end keeps end at kFailed unless the
  // bytes differed.
  if (fetched.end == FetchEnd::kDone) {
    download.end = InstallerEnd::kVerified;
    download.path = file.Path();
    return;
  }
  // More bytes than the signed size are other bytes than the signed ones.
  if (!sink.Mismatch().empty() || fetched.end == FetchEnd::kBodyTooLarge) {
    download.end = InstallerEnd::kBytesDiffer;
  }
  // A sink mismatch says more than the fetch's end, so it takes precedence for the reason.
  download.reason =
      sink.Mismatch().empty()
          ? FetchFailureReason(pin.address, fetched, pin.size, bounds)
          : pin.address + ": " + sink.Mismatch();
  platform::DeleteFolder(download.folder);
}
