#include "data/line_splitter.h"

#include <array>

namespace {
constexpr unsigned char kNul = 0;
constexpr unsigned char kLf = 10;
constexpr unsigned char kCr = 13;
constexpr std::array<unsigned char, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};

bool TakeByte(LineSplitter& splitter, unsigned char byte) {
  const bool afterCr = splitter.afterCr;
  splitter.afterCr = false;
  if (afterCr && byte == kLf) {
    return false;  // CR LF ends one line, not two
  }
  if (!splitter.lineOpen) {
    splitter.line.clear();
    splitter.lineOpen = true;
  }
  if (byte == kLf || byte == kCr || byte == kNul) {
    splitter.lineOpen = false;
    splitter.afterCr = byte == kCr;
    return true;
  }
  if (splitter.keepBytes && splitter.line.size() < kMostLineBytes) {
    splitter.line.push_back(static_cast<char>(byte));
  }
  return false;
}

// The start of a mark that turned out not to be one is text after all. None
// of its bytes ends a line, so replaying them returns nothing.
void ReleaseHeldMark(LineSplitter& splitter) {
  const int held = splitter.markBytes;
  splitter.markBytes = kMarkDone;
  for (int i = 0; i < held; ++i) {
    TakeByte(splitter, kByteOrderMark[static_cast<std::size_t>(i)]);
  }
}

}  // namespace

bool TakeLineByte(LineSplitter& splitter, unsigned char byte) {
  if (splitter.markBytes != kMarkDone) {
    if (byte == kByteOrderMark[static_cast<std::size_t>(splitter.markBytes)]) {
      ++splitter.markBytes;
      if (splitter.markBytes == static_cast<int>(kByteOrderMark.size())) {
        splitter.markBytes = kMarkDone;  // a whole mark is skipped
      }
      return false;
    }
    ReleaseHeldMark(splitter);
  }
  return TakeByte(splitter, byte);
}

bool EndLines(LineSplitter& splitter) {
  if (splitter.markBytes != kMarkDone) {
    ReleaseHeldMark(splitter);
  }
  const bool lastLineLeft = splitter.lineOpen;
  splitter.lineOpen = false;
  splitter.afterCr = false;
  return lastLineLeft;
}
