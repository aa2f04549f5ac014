#include "tests/support/fetch_file.h"

#include <string>

#include "check/body_file.h"
#include "check/http_fetch.h"
#include "platform/platform.h"

namespace {

// The folder path stands in: up to its last separator ("/" also on
// Windows), or the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t last =
      path.find_last_of(std::string("/") + platform::kPathSeparator);
  if (last == std::string::npos) {
    return ".";
  }
  // A root ("/", "C:\\") keeps its separator.
  if (last == 0 || path[last - 1] == ':') {
    return path.substr(0, last + 1);
  }
  return path.substr(0, last);
}

}  // namespace

int FetchHttpFile(const char* url, const char* filePath) {
  if (url == nullptr || filePath == nullptr) {
    return 0;
  }
  // The body goes into a file of its own beside the target and takes the
  // target's place only once it is whole: a failed download leaves the
  // target as it was.
  const std::string target = filePath;
  BodyFile file(FolderOf(target), target + ".", ".part", target);
  return FetchUrl(url, file).end == FetchEnd::kDone ? 1 : 0;
}
