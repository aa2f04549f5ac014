// A download's body on disk: a new file under a name nobody else holds,
// created only once the answer is accepted, and gone again unless the body
// came whole.
#pragma once

#include <string>
#include <string_view>

#include "check/http_fetch.h"
#include "platform/platform.h"

class BodyFile final : public BodySink {
 public:
  // The file is named front + a random token + back. When target is not
  // empty, the whole body then takes target's place (replacing what stands
  // there); otherwise it stays under its own name (Path()).
  BodyFile(std::string front, std::string back, std::string target);
  ~BodyFile() override;
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  // May be called early by the owner, to claim the name before fetching;
  // the fetch's own call then finds it open.
  bool Open() override;
  bool Write(std::string_view bytes) override;
  bool Keep() override;
  void Drop() override;

  // Where the kept body is.
  const std::string& Path() const { return target_.empty() ? path_ : target_; }

 private:
  bool Flush();

  std::string front_;
  std::string back_;
  std::string target_;
  std::string path_;
  platform::File* file_ = nullptr;
  std::string pending_;  // body bytes not yet written
};
