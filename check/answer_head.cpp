// Reading an answer head:
//   StatusCode, LengthValue, TakeLine   the pieces of a line
//   Framing                             content lengths and codings, gathered
//   FindAnswerHeadEnd, ReadAnswerHead   the head's end, then its meaning
#include "check/answer_head.h"

#include <optional>

#include "platform/letter_case.h"

namespace {

constexpr std::string_view kContentLength = "content-length:";
constexpr std::string_view kTransferEncoding = "transfer-encoding:";
constexpr std::string_view kLocation = "location:";
constexpr std::string_view kChunked = "chunked";
constexpr std::size_t kMostLengthDigits = 18;
constexpr int kSwitchingProtocols = 101;

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The code is exactly three digits: a fourth makes it another one.
int StatusCode(std::string_view statusLine) {
  const std::size_t blank = statusLine.find(' ');
  if (blank == std::string_view::npos) {
    return 0;
  }
  const std::string_view rest = statusLine.substr(blank + 1);
  if (rest.size() < 3 || (rest.size() > 3 && IsDigit(rest[3]))) {
    return 0;
  }
  int code = 0;
  for (const char c : rest.substr(0, 3)) {
    if (!IsDigit(c)) {
      return 0;
    }
    code = code * 10 + (c - '0');
  }
  return code;
}

std::string_view WithoutBlanksAround(std::string_view value) {
  while (!value.empty() && IsBlankOrTab(value.front())) {
    value.remove_prefix(1);
  }
  while (!value.empty() && IsBlankOrTab(value.back())) {
    value.remove_suffix(1);
  }
  return value;
}

// Takes the next member of a comma list off the front of list, without the
// blanks around it.
std::string_view TakeListMember(std::string_view& list) {
  const std::size_t comma = list.find(',');
  const std::string_view member = list.substr(0, comma);
  list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  return WithoutBlanksAround(member);
}

std::optional<std::int64_t> LengthValue(std::string_view digits) {
  if (digits.empty() || digits.size() > kMostLengthDigits) {
    return std::nullopt;
  }
  std::int64_t length = 0;
  for (const char c : digits) {
    if (!IsDigit(c)) {
      return std::nullopt;
    }
    length = length * 10 + (c - '0');
  }
  return length;
}

// Takes the next line off the front of head, without its LF or the CR
// before that.
std::string_view TakeLine(std::string_view& head) {
  const std::size_t end = head.find('\n');
  std::string_view line = head.substr(0, end);
  head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// What the framing fields say, gathered over all lines.
struct Framing {
  std::optional<std::int64_t> length;
  bool hasCoding = false;
  bool chunked = false;  // the last coding so far is chunked
  HeadFault fault = HeadFault::kNone;

  void Refuse(HeadFault why) {
    if (fault == HeadFault::kNone) fault = why;
  }

  // Every member counts, an empty one too: it is no number.
  void TakeLengthField(std::string_view list) {
    while (true) {
      const std::size_t comma = list.find(',');
      const std::optional<std::int64_t> value =
          LengthValue(WithoutBlanksAround(list.substr(0, comma)));
      if (!value || (length && *length != *value)) {
        Refuse(HeadFault::kLengthNotOneNumber);
        return;
      }
      length = value;
      if (comma == std::string_view::npos) {
        return;
      }
      list.remove_prefix(comma + 1);
    }
  }

  void TakeCodingField(std::string_view list) {
    hasCoding = true;
    while (!list.empty()) {
      const std::string_view coding = TakeListMember(list);
      if (coding.empty()) {
        continue;
      }
      // Chunked is applied last and once: nothing may follow it.
      if (chunked || !EqualsIgnoringCase(coding, kChunked)) {
        Refuse(HeadFault::kCodingNotChunked);
      }
      chunked = true;
    }
  }
};

}  // namespace

std::size_t FindAnswerHeadEnd(std::string_view bytes, std::size_t& resumeAt) {
  std::size_t lineStart = resumeAt;
  while (true) {
    const std::size_t end = bytes.find('\n', lineStart);
    if (end == std::string_view::npos) {
      resumeAt = lineStart;
      return 0;
    }
    const std::size_t lineLength = end - lineStart;
    const bool empty =
        lineLength == 0 || (lineLength == 1 && bytes[lineStart] == '\r');
    // An empty status line does not end the head: the status line is line 0.
    if (empty && lineStart > 0) {
      resumeAt = end + 1;
      return end + 1;
    }
    lineStart = end + 1;
  }
}

AnswerHead ReadAnswerHead(std::string_view head) {
  AnswerHead answer;
  Framing framing;
  // Every CR must be the one before a line's LF.
  for (std::size_t at = head.find('\r'); at != std::string_view::npos;
       at = head.find('\r', at + 1)) {
    if (at + 1 == head.size() || head[at + 1] != '\n') {
      framing.Refuse(HeadFault::kBareCr);
    }
  }
  answer.statusCode = StatusCode(TakeLine(head));
  while (!head.empty()) {
    const std::string_view line = TakeLine(head);
    if (StartsWithIgnoringCase(line, kTransferEncoding)) {
      framing.TakeCodingField(line.substr(kTransferEncoding.size()));
    } else if (StartsWithIgnoringCase(line, kContentLength)) {
      framing.TakeLengthField(line.substr(kContentLength.size()));
    } else if (StartsWithIgnoringCase(line, kLocation)) {
      answer.location = WithoutBlanksAround(line.substr(kLocation.size()));
    }
  }
  if (framing.hasCoding && !framing.chunked) {
    // A transfer-encoding field that names no coding at all.
    framing.Refuse(HeadFault::kCodingNotChunked);
  }
  answer.fault = framing.fault;
  if (answer.fault != HeadFault::kNone) {
    // Nothing in such a head is acted on, its target least of all.
    answer.location = {};
  }
  answer.accepted = answer.fault == HeadFault::kNone &&
                    (answer.statusCode == 200 || answer.statusCode == 302);
  if (framing.chunked) {
    answer.bodyMode = BodyMode::kChunked;
  } else if (framing.length) {
    answer.bodyMode = BodyMode::kContentLength;
    answer.contentLength = *framing.length;
  }
  return answer;
}

bool IsInterimStatus(int statusCode) {
  return statusCode / 100 == 1 && statusCode != kSwitchingProtocols;
}
