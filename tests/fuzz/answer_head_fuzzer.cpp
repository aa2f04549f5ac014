// The answer head over any bytes, arriving in any pieces: finding its end
// piece by piece gives the same end as looking at all bytes at once, the end
// lies on a line end inside the bytes, reading the head needs no heap, and
// an accepted head names a body that can be delimited.
#include <cstdint>
#include <string>
#include <vector>

#include "check/answer_head.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/hardening/allocation_meter.h"

namespace {

constexpr std::int64_t kMostContentLength = 999'999'999'999'999'999;

// Looks for the end as the download does: after each piece, on all bytes
// so far. 0 when there is none.
std::size_t EndFoundPieceByPiece(const std::vector<std::string_view>& pieces) {
  std::string arrived;
  std::size_t resumeAt = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    arrived.append(pieces[i]);
    const std::size_t end = FindAnswerHeadEnd(arrived, resumeAt);
    FUZZ_REQUIRE(resumeAt <= arrived.size());
    if (end != 0) {
      return end;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::string bytes;
  const std::vector<std::string_view> pieces =
      TakeTextInPieces(input, 32, bytes);

  std::size_t resumeAt = 0;
  StartAllocationMeter();
  const std::size_t end = FindAnswerHeadEnd(bytes, resumeAt);
  FUZZ_REQUIRE(StopAllocationMeter() == 0);
  FUZZ_REQUIRE(EndFoundPieceByPiece(pieces) == end);
  if (end == 0) {
    return 0;
  }
  FUZZ_REQUIRE(end <= bytes.size());
  FUZZ_REQUIRE(bytes[end - 1] == '\n');

  const std::string_view head = std::string_view(bytes).substr(0, end);
  StartAllocationMeter();
  const AnswerHead answer = ReadAnswerHead(head);
  FUZZ_REQUIRE(StopAllocationMeter() == 0);
  // A location is a piece of the head, never a line end in it.
  if (!answer.location.empty()) {
    FUZZ_REQUIRE(answer.location.data() >= head.data() &&
                 answer.location.data() + answer.location.size() <=
                     head.data() + head.size());
    FUZZ_REQUIRE(answer.location.find_first_of("\r\n") ==
                 std::string_view::npos);
  }
  if (!answer.accepted) {
    return 0;
  }
  // An accepted head has a CR only right before an LF.
  for (std::size_t at = 0; at < head.size(); ++at) {
    FUZZ_REQUIRE(head[at] != '\r' ||
                 (at + 1 < head.size() && head[at + 1] == '\n'));
  }
  // The status code is the three characters after the first blank.
  const std::size_t blank = head.find(' ');
  FUZZ_REQUIRE(blank != std::string_view::npos);
  const std::string_view code = head.substr(blank + 1, 3);
  FUZZ_REQUIRE(code == "200" || code == "302");
  FUZZ_REQUIRE(answer.statusCode == (code == "200" ? 200 : 302));
  if (answer.bodyMode == BodyMode::kContentLength) {
    FUZZ_REQUIRE(answer.contentLength >= 0 &&
                 answer.contentLength <= kMostContentLength);
  }
  // A header line of no meaning after the status line changes nothing.
  const std::size_t afterStatus = head.find('\n') + 1;
  std::string longer(head);
  longer.insert(afterStatus, "X-Other: 1\r\n");
  const AnswerHead again = ReadAnswerHead(longer);
  FUZZ_REQUIRE(again.accepted && again.bodyMode == answer.bodyMode &&
               again.contentLength == answer.contentLength);
  return 0;
}
