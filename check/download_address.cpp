#include "check/download_address.h"

#include "check/percent_escapes.h"
#include "platform/letter_case.h"

namespace {

// Where a piece of an address ends for a browser (path, query, fragment) or
// for a file-name resolver (either slash), once its escapes are decoded.
constexpr std::string_view kPieceEnds = "/\\?#";

// Whether the decoded text holds a piece of dots alone: "." and ".." step
// out of a folder, and Windows reads longer runs of dots as one of them.
bool HasDotPiece(std::string_view decoded) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = decoded.find_first_of(kPieceEnds, start);
    const std::string_view piece = decoded.substr(
        start, end == std::string_view::npos ? end : end - start);
    if (!piece.empty() && piece.find_first_not_of('.') == piece.npos) {
      return true;
    }
    if (end == std::string_view::npos) {
      return false;
    }
    start = end + 1;
  }
}

}  // namespace

bool IsSafeWebAddress(std::string_view address) {
  if (address.size() > kMostWebAddressBytes) {
    return false;
  }
  const std::string_view scheme = WebScheme(address);
  const std::size_t schemeLength =
      scheme.size() + std::string_view("://").size();
  if (scheme.empty() || address.size() == schemeLength) {
    return false;
  }
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks and quotes would let the text break out of a quoted command; a
    // backslash is a folder separator to a file-name resolver.
    if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      return false;
    }
  }
  const std::string_view rest = address.substr(schemeLength);
  return EscapesWellFormed(rest) && !HasDotPiece(PercentDecoded(rest));
}
