// A download's body on disk: a new file in a folder, without a name while
// the body comes (where the system allows), so that a failed download or a
// killed process leaves nothing; named only once the body is whole.
#pragma once

#include <string>
#include <string_view>

#include "check/http_fetch.h"
#include "platform/platform.h"

class BodyFile final : public BodySink {
 public:
  // The whole body is named front + a random token + back, where front
  // begins with the folder the file is made in. When target is not empty,
  // it then takes target's place (replacing what stands there).
  BodyFile(std::string folder, std::string front, std::string back,
           std::string target);
  ~BodyFile() override;
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  // May be called early by the owner, to learn before fetching whether the
  // folder takes a file; the fetch's own call then finds it open.
  bool Open() override;
  bool Write(std::string_view bytes) override;
  bool Keep() override;
  void Drop() override;

  // Before it takes target's place, the file gets target's permissions
  // (TakePermissionsOf), so that whoever could read the old file can read the
  // new one; Keep fails when target is no regular file.
  void KeepTargetPermissions() { keepTargetPermissions_ = true; }

  // The whole body is named front + back exactly, no token between: for a
  // folder of its own, where no other name can stand.
  void NameWithoutToken() { nameWithoutToken_ = true; }

  // Where the kept body is.
  const std::string& Path() const { return target_.empty() ? path_ : target_; }

 private:
  bool Flush();
  bool GiveName();

  std::string folder_;
  std::string front_;
  std::string back_;
  std::string target_;
  std::string path_;
  platform::File* file_ = nullptr;
  std::string pending_;  // body bytes not yet written
  bool keepTargetPermissions_ = false;
  bool nameWithoutToken_ = false;
};
