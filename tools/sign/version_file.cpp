#include "tools/sign/version_file.h"

#include <array>
#include <cstdint>
#include <vector>

#include "check/check_report.h"
#include "check/installer_pin.h"
#include "data/line_splitter.h"
#include "data/text_lines.h"

namespace {

// Lines 0 to 3 are all signing looks at.
constexpr std::size_t kLinesLookedAt = 4;
// Lines 0 to 2 are signed.
constexpr std::size_t kSignedLines = 3;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct LineSpan {
  std::size_t start = 0;       // its first byte (line 0: a byte-order mark's)
  std::size_t contentEnd = 0;  // its line end, or the end of the file
  std::size_t end = 0;         // past its line end
  std::string stored;          // what the reading rule stores for it
};

// Where the first lines of bytes lie, found by feeding every byte to the
// reading rule's own splitter.
std::vector<LineSpan> FindLines(std::string_view bytes) {
  std::vector<LineSpan> lines;
  LineSplitter splitter;
  std::size_t start = 0;
  bool endedByCr = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool lineEnded =
        TakeLineByte(splitter, static_cast<unsigned char>(bytes[i]));
    if (endedByCr && !lineEnded && bytes[i] == '\n') {
      // The LF of a CR LF: part of the line end just found.
      if (!lines.empty() && lines.back().end == i) {
        lines.back().end = i + 1;
      }
      start = i + 1;
    }
    endedByCr = lineEnded && bytes[i] == '\r';
    if (lineEnded) {
      if (lines.size() < kLinesLookedAt) {
        lines.push_back({start, i, i + 1, splitter.line});
      }
      start = i + 1;
    }
  }
  if (EndLines(splitter) && lines.size() < kLinesLookedAt) {
    lines.push_back({start, bytes.size(), bytes.size(), splitter.line});
  }
  return lines;
}

std::string_view Between(std::string_view bytes, std::size_t from,
                         std::size_t to) {
  return bytes.substr(from, to - from);
}

SignResult Failure(std::string error) { return {{}, std::move(error)}; }

// "longer than 4096 bytes", after the checker's own limit.
std::string OverTheLineLimit() {
  return "longer than " + std::to_string(kMostLineBytes) +
         " bytes, of which the checker reads only the first " +
         std::to_string(kMostLineBytes);
}

// The bytes of a line's own text, less line 0's byte-order mark.
std::size_t TextBytes(std::string_view bytes, const LineSpan& line) {
  const std::size_t length = line.contentEnd - line.start;
  return line.start == 0 && bytes.starts_with(kByteOrderMark)
             ? length - kByteOrderMark.size()
             : length;
}

// Blanks and control bytes, which the checker trims off an address's ends.
bool Trimmed(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
}

}  // namespace

std::string HexOf(const Sha256& hash) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : hash) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string WithHashPin(std::string_view line2, const Sha256& hash,
                        std::string& error) {
  if (line2 == kNoChangeLog) {
    error = "line 3 is NONE: there is no change-log address to pin a hash in";
    return {};
  }
  std::string_view address = line2.substr(0, line2.find(kHashFragment));
  while (!address.empty() && Trimmed(address.back())) {
    address.remove_suffix(1);
  }
  if (address.empty()) {
    error = "line 3 holds no change-log address";
    return {};
  }
  if (address.find('#') != std::string_view::npos) {
    // A second fragment would be no address any more.
    error = "line 3 already ends in a #fragment; remove it first";
    return {};
  }
  std::string pinned(address);
  pinned += kHashFragment;
  pinned += HexOf(hash);
  if (pinned.size() > kMostLineBytes) {
    error = "line 3 would be " + OverTheLineLimit() + ", with its hash";
    return {};
  }
  return pinned;
}

std::string WithInstallerPin(std::string_view line1,
                             const InstallerFacts& installer,
                             std::string& error) {
  InstallerPin earlier;
  std::string_view address = line1;
  if (ReadInstallerPin(line1, earlier) != PinRead::kNone) {
    address = line1.substr(0, line1.find('#'));
  }
  while (!address.empty() && Trimmed(address.back())) {
    address.remove_suffix(1);
  }
  if (address.find('#') != std::string_view::npos) {
    error = "line 2 already ends in a #fragment; remove it first";
    return {};
  }
  std::string pinned(address);
  pinned += '#';
  pinned += kPinFragmentStart;
  pinned += HexOf(installer.hash);
  pinned += kPinSizeField;
  pinned += std::to_string(installer.size);
  InstallerPin check;
  if (ReadInstallerPin(pinned, check) != PinRead::kPinned) {
    error = installer.size < 1 || installer.size > kMostPinnedBytes
                ? "the installer must hold 1 byte to 1 TiB"
                : "line 2 is no http or https address to download the "
                  "installer from";
    return {};
  }
  if (pinned.size() > kMostLineBytes) {
    error = "line 2 would be longer than 4,096 bytes with its pin";
    return {};
  }
  return pinned;
}

SignResult SignVersionBytes(std::string_view bytes, const SecretKeyBytes& key,
                            const SigningChoices& choices) {
  const std::vector<LineSpan> lines = FindLines(bytes);
  if (lines.size() < kSignedLines) {
    return Failure("it has " + std::to_string(lines.size()) +
                   " line(s); a version file needs 3 (version, download "
                   "address, change-log address)");
  }
  // A longer line would be signed as the checker cuts it, not as written.
  for (std::size_t i = 0; i < kSignedLines; ++i) {
    if (TextBytes(bytes, lines[i]) > kMostLineBytes) {
      return Failure("line " + std::to_string(i + 1) + " is " +
                     OverTheLineLimit());
    }
  }
  const LineSpan& last = lines[2];
  std::string_view line2Bytes = Between(bytes, last.start, last.contentEnd);
  std::string pinned;
  if (choices.changeLogHash) {
    std::string error;
    pinned = WithHashPin(last.stored, *choices.changeLogHash, error);
    if (pinned.empty()) {
      return Failure(error);
    }
    line2Bytes = pinned;
  }
  const std::string line2 = choices.changeLogHash ? pinned : last.stored;
  std::string_view line1Bytes =
      Between(bytes, lines[1].start, lines[1].contentEnd);
  std::string line1 = lines[1].stored;
  if (choices.installer) {
    if (line1Bytes != line1) {
      return Failure("line 2 is longer than 4,096 bytes");
    }
    std::string error;
    line1 = WithInstallerPin(line1, *choices.installer, error);
    if (line1.empty()) {
      return Failure(error);
    }
    line1Bytes = line1;
  }
  const std::string signature =
      choices.untilDate.empty()
          ? SignatureLine(key, SignedMessage(lines[0].stored, line1, line2))
          : SignatureLine(
                key, BoundSignedMessage(choices.url, lines[0].stored, line1,
                                        line2, choices.untilDate)) +
                " " + std::string(kUntilField) + choices.untilDate;

  // The line end the file uses: line 2's own, else line 1's.
  const std::string_view line2End = Between(bytes, last.contentEnd, last.end);
  const std::string_view lineEnd =
      line2End.empty() ? Between(bytes, lines[1].contentEnd, lines[1].end)
                       : line2End;
  std::string signedBytes(bytes.substr(0, lines[1].start));
  signedBytes += line1Bytes;
  signedBytes += Between(bytes, lines[1].contentEnd, last.start);
  signedBytes += line2Bytes;
  signedBytes += lineEnd;
  signedBytes += signature;
  if (lines.size() > 3) {
    signedBytes += bytes.substr(lines[3].contentEnd);  // its end, and the rest
  } else if (!line2End.empty()) {
    signedBytes += lineEnd;  // every line ended before, so this one does
  }

  // The file must read back as what was signed, whatever bytes it held.
  std::array<std::string, kLinesLookedAt> readBack;
  std::int32_t count = 0;
  ReadLinesFromBytes(signedBytes, readBack, count);
  if (count != static_cast<std::int32_t>(kLinesLookedAt) ||
      readBack[0] != lines[0].stored || readBack[1] != line1 ||
      readBack[2] != line2 || readBack[3] != signature) {
    return Failure("the signed file would not read back as signed");
  }
  return {std::move(signedBytes), {}};
}
