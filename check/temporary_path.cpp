/*
 * Builds names for downloads in the temporary directory. It takes the file part of a URL, replaces
 * the characters Windows forbids with "_", and puts a fixed prefix in front. MakeTemporaryFolder
 * and TemporaryBodyFile both start from the temporary directory plus that prefix.
 */
#include "check/temporary_path.h"

#include <utility>

#include "check/unique_file.h"
#include "check/url_parts.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view kNamePrefix = "quorvel-";
constexpr std::string_view kWindowsForbidden = "<>:\"/\\|?*";
// An installer's name when its address names no file.
constexpr std::string_view kNoFileName = "download";

}  // namespace

std::string FilePartOfUrl(std::string_view url) {
  const std::size_t lastSlash = url.find_last_of("/\\");
  std::string_view part;
  if (lastSlash != std::string_view::npos) {
    part = url.substr(lastSlash + 1);
  } else {
    part = url;
    // With no slash, a leading quote is dropped, so "setup.exe" in quotes yields setup.exe.
    if (!part.empty() && part.front() == '"') {
      part.remove_prefix(1);
    }
  }
  // Cutting at the first quote also drops a closing quote and anything after it.
  return std::string(part.substr(0, part.find('"')));
}

std::string PortableFileName(std::string_view name) {
  std::string portable(name);
  for (char& c : portable) {
    if (static_cast<unsigned char>(c) < 32 ||
        kWindowsForbidden.find(c) != std::string_view::npos) {
      c = '_';
    }
  }
  return portable;
}

bool MakeTemporaryFolder(std::string& path) {
  return MakeUniqueFolder(platform::TemporaryDirectory() +
                              platform::kPathSeparator +
                              std::string(kNamePrefix),
                          path);
}

std::string InstallerFileName(std::string_view url) {
  UrlParts parts;
  std::string name;
  if (SplitUrl(url, parts)) {
    // The query is cut off before the last segment is taken, so /dl/setup.exe?v=2 gives setup.exe.
    // With no "/", rfind returns npos, npos + 1 is 0, and the whole path is used.
    const std::string_view path =
        std::string_view(parts.path).substr(0, parts.path.find('?'));
    name = PortableFileName(path.substr(path.rfind('/') + 1));
  }
  // Dot segments are replaced because they would name the folder itself or its parent.
  return name.empty() || name == "." || name == ".." ? std::string(kNoFileName)
                                                     : name;
}

BodyFile TemporaryBodyFile(std::string_view url) {
  std::string folder = platform::TemporaryDirectory();
  std::string front =
      folder + platform::kPathSeparator + std::string(kNamePrefix);
  // Appended, not "-" + name: GCC 12 warns falsely (-Wrestrict) on that
  // operator+ in optimised builds.
  std::string back = "-";
  // Named after the address as it is fetched: no fragment (a hash pin).
  back += PortableFileName(FilePartOfUrl(TrimmedUrl(url)));
  return BodyFile(std::move(folder), std::move(front), std::move(back), {});
}
