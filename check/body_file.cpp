#include "check/body_file.h"

#include <utility>

#include "check/unique_file.h"

namespace {

// Body bytes are gathered into writes of up to this many: a write per read
// would cost more than the read itself.
constexpr std::size_t kWriteBlockBytes = 64 * 1024;

}  // namespace

BodyFile::BodyFile(std::string folder, std::string front, std::string back,
                   std::string target)
    : folder_(std::move(folder)),
      front_(std::move(front)),
      back_(std::move(back)),
      target_(std::move(target)) {}

BodyFile::~BodyFile() { Drop(); }

bool BodyFile::Open() {
  if (file_ != nullptr) {
    return true;
  }
  file_ = platform::CreateUnnamedFile(folder_);
  if (file_ == nullptr) {
    return false;
  }
  pending_.reserve(kWriteBlockBytes);
  return true;
}

bool BodyFile::Write(std::string_view bytes) {
  if (pending_.size() + bytes.size() > kWriteBlockBytes && !Flush()) {
    return false;
  }
  pending_ += bytes;
  return true;
}

bool BodyFile::Flush() {
  const bool written =
      platform::WriteFileBytes(file_, pending_.data(), pending_.size());
  pending_.clear();
  return written;
}

bool BodyFile::Keep() {
  // The permissions are set while the file has no name, so it never has one
  // with permissions it should not have.
  if (!Flush() ||
      (keepTargetPermissions_ &&
       !platform::TakePermissionsOf(file_, target_)) ||
      !GiveName()) {
    Drop();
    return false;
  }
  // Moved while still open: the move checks that its name holds this file.
  const bool kept =
      target_.empty() || platform::MoveFileIntoPlace(file_, path_, target_);
  platform::CloseFile(file_);
  file_ = nullptr;
  if (!kept) {
    platform::DeleteFileAt(path_);
  }
  return kept;
}

bool BodyFile::GiveName() {
  if (!nameWithoutToken_) {
    return GiveUniqueName(file_, front_, back_, path_);
  }
  path_ = front_ + back_;
  return platform::NameUnnamedFile(file_, path_);
}

void BodyFile::Drop() {
  // Unnamed, the file goes with its closing.
  platform::CloseFile(file_);
  file_ = nullptr;
}
