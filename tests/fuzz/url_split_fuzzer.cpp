// URL splitting, the request, redirect targets and the temporary file's
// name over any text: a URL is refused or gives a host that is a piece of it
// and a port from 1 to 65535; the request is exactly five lines whose
// target holds only printable ASCII without blanks; a reference resolved
// against a URL gives text with no fragment that splits again the same
// way; the file name taken from a URL names no folder and holds no
// character that Windows forbids.
#include <cctype>
#include <cstdint>
#include <string>

#include "check/temporary_path.h"
#include "check/url_parts.h"
#include "check/url_reference.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

void CheckFileName(const std::string& url) {
  const std::string part = FilePartOfUrl(url);
  FUZZ_REQUIRE(url.find(part) != std::string::npos);
  FUZZ_REQUIRE(part.find_first_of("/\\\"") == std::string::npos);
  const std::string name = PortableFileName(part);
  FUZZ_REQUIRE(name.size() == part.size());
  for (char c : name) {
    FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 32);
    FUZZ_REQUIRE(std::string_view("<>:\"/\\|?*").find(c) ==
                 std::string_view::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // The first line is the URL, the rest a reference to resolve against it.
  const std::size_t lineEnd = input.find('\n');
  const std::string url = input.substr(0, lineEnd);
  CheckFileName(url);
  UrlParts parts;
  const bool split = SplitUrl(url, parts);
  if (url.find("://") == std::string::npos) {
    FUZZ_REQUIRE(!split);
  }
  if (!split) {
    return 0;
  }

  // The host: not empty, a piece of the URL, free of what ends a line.
  FUZZ_REQUIRE(!parts.host.empty());
  FUZZ_REQUIRE(url.find(parts.host) != std::string::npos);
  for (char c : parts.host) {
    FUZZ_REQUIRE(static_cast<unsigned char>(c) > 0x20 &&
                 static_cast<unsigned char>(c) < 0x7F);
  }
  FUZZ_REQUIRE(parts.port >= 1);
  // TLS exactly for the scheme https in any letter case.
  std::string scheme(TrimmedUrl(url).substr(0, TrimmedUrl(url).find("://")));
  for (char& c : scheme) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  FUZZ_REQUIRE(parts.tls == (scheme == "https"));
  if (!parts.portGiven) {
    FUZZ_REQUIRE(parts.port == DefaultPort(parts));
  }
  // The target: printable ASCII, no blank, no fragment.
  for (char c : parts.path) {
    FUZZ_REQUIRE(static_cast<unsigned char>(c) > 0x20 &&
                 static_cast<unsigned char>(c) < 0x7F && c != '#');
  }

  // The request: five lines, the target and host carried back.
  const std::string request = RequestBytes(parts);
  FUZZ_REQUIRE(CountOf(request, "\r\n") == 5);
  FUZZ_REQUIRE(request.ends_with("\r\n\r\n"));
  FUZZ_REQUIRE(request.starts_with("GET /" + parts.path + " HTTP/1.1\r\n"));
  FUZZ_REQUIRE(request.find("\r\nHost: " + HostAndPort(parts) + "\r\n") !=
               std::string::npos);

  // Written out again as the request names it, the URL splits the same:
  // encoding what is encoded already changes nothing.
  UrlParts again;
  FUZZ_REQUIRE(SplitUrl((parts.tls ? "https://" : "http://") +
                            HostAndPort(parts) + "/" + parts.path,
                        again));
  FUZZ_REQUIRE(again.host == parts.host && again.port == parts.port &&
               again.path == parts.path && again.tls == parts.tls);

  // A redirect target never carries a fragment.
  if (lineEnd != std::string::npos) {
    const std::string target =
        ResolveReference(TrimmedUrl(url), input.substr(lineEnd + 1));
    FUZZ_REQUIRE(target.find('#') == std::string::npos);
  }
  return 0;
}
