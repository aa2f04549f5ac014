/*
 * Tests the parsing of an HTTP answer head. FindAnswerHeadEnd locates the head's end in bytes that
 * may still be arriving, keeping a resume point between calls. ReadAnswerHead reads the status,
 * the last Location and the body framing from a complete head. It refuses framing that can be read
 * more than one way, reporting which fault it found. IsInterimStatus tells 1xx answers apart.
 */
#include "check/answer_head.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Scans all the bytes in one call from a fresh resume point. A result of 0 means no head end was
// found.
std::size_t HeadEndOfWhole(std::string_view bytes) {
  std::size_t resumeAt = 0;
  return FindAnswerHeadEnd(bytes, resumeAt);
}

// The result is the length up to and including the first empty line. In the first case the status
// line is 17 bytes and "A: b\r\n" is 6, giving 23, and the empty line adds 2 for 25. An empty line
// is an LF, with at most one CR before it. So "A: b\r\r\n" is an ordinary 7-byte line (17 + 7 + 2
// = 26), while "\r\r\n" is not empty.
TEST(FindAnswerHeadEnd, EndsAfterTheFirstEmptyLine) {
  const struct {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody\r\n\r\n", 25},
      {"HTTP/1.1 200 OK\n\nbody", 17},
      {"HTTP/1.1 200 OK\r\n\nbody", 18},
      {"HTTP/1.1 200 OK\r\nA: b\r\n", 0},
      // Only LF ends a line: a CR alone is part of it.
      {"HTTP/1.1 200 OK\r\rbody", 0},
      {"HTTP/1.1 200 OK\r\n\r", 0},
      {"HTTP/1.1 200 OK\r\n\r\r\n", 0},
      {"HTTP/1.1 200 OK\r\nA: b\r\r\n\r\n", 26},
      // The first line is the status line even when it is empty.
      {"\r\n", 0},
      {"\r\n\r\n", 4},
      {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(HeadEndOfWhole(c.bytes), c.length);
  }
}

// Every answer must give the same end whether it is scanned whole or arrives byte by byte.
TEST(FindAnswerHeadEnd, GivesTheSameEndHoweverTheBytesArrive) {
  const std::string answers[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nX: y\r\n\r\nabc",
      "HTTP/1.1 200 OK\nX: y\r\rabc\n\n",
      "HTTP/1.0 200 OK\r\r\n\r\n",
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    const std::size_t whole = HeadEndOfWhole(answer);
    // Every answer here must hold a head end; otherwise a 0 from both scans would pass without
    // showing anything.
    ASSERT_GT(whole, 0u);
    // Grown one byte at a time, resuming where the last look stopped.
    std::size_t resumeAt = 0;
    std::size_t found = 0;
    // The loop stops at the first nonzero result. For the 100 Continue answer, that is the end of
    // the interim head alone.
    for (std::size_t size = 1; size <= answer.size() && found == 0; ++size) {
      found =
          FindAnswerHeadEnd(std::string_view(answer).substr(0, size), resumeAt);
    }
    EXPECT_EQ(found, whole);
  }
}

// Only a well-formed three-digit code after the version and one blank fills statusCode. A bad
// status line leaves it 0, while well-formed refused codes such as 404 are still reported. "404
// Not 200" shows that the reason phrase plays no part. A code with no reason phrase is accepted.
TEST(ReadAnswerHead, AcceptsOnlyStatus200And302) {
  const struct {
    const char* statusLine;
    bool accepted;
    int code;
  } cases[] = {
      {"HTTP/1.1 200 OK", true, 200},
      {"HTTP/1.0 200 OK", true, 200},
      {"HTTP/1.1 302 Found", true, 302},
      {"HTTP/1.1 200", true, 200},
      {"HTTP/1.1 404 Not 200", false, 404},
      {"HTTP/1.1 301 Moved Permanently", false, 301},
      {"HTTP/1.1 2000 OK", false, 0},
      {"HTTP/1.1 20", false, 0},
      {"HTTP/1.1 2x0 OK", false, 0},
      {"HTTP/1.1200 OK", false, 0},
      {"200", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statusLine);
    const AnswerHead head =
        ReadAnswerHead(std::string(c.statusLine) + "\r\n\r\n");
    EXPECT_EQ(head.accepted, c.accepted);
    EXPECT_EQ(head.statusCode, c.code);
  }
}

// The header name is matched without regard to case, and blanks and tabs around the value are
// trimmed. A later Location replaces an earlier one. A line starting with a blank, or a longer
// name such as X-Location, is not a Location header.
TEST(ReadAnswerHead, KeepsTheLastLocation) {
  const struct {
    const char* headerLines;
    const char* location;
  } cases[] = {
      {"Location: https://example.com/v.txt\r\n", "https://example.com/v.txt"},
      {"location:/relative?a=1 \t\r\n", "/relative?a=1"},
      {"LOCATION: \r\n", ""},
      {"Location: /a\r\nLocation: /b\r\n", "/b"},
      {"X-Location: /a\r\n Location: /b\r\n", ""},
      {"Content-Length: 0\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headerLines);
    EXPECT_EQ(ReadAnswerHead(std::string("HTTP/1.1 302 Found\r\n") +
                             c.headerLines + "\r\n")
                  .location,
              c.location);
  }
}

// Content-Length must be a plain decimal. Repeats of the same value, alone or as a list, collapse
// to one number, and the 19-digit value is refused while the 18-digit one is kept. Chunked coding
// takes precedence over any length. With neither header, or with a blank before the colon, the
// body runs until the connection closes.
TEST(ReadAnswerHead, ChoosesTheBodyMode) {
  const struct {
    const char* headerLines;
    bool accepted;
    BodyMode mode;
    std::int64_t length;
  } cases[] = {
      {"Content-Length: 5\r\n", true, BodyMode::kContentLength, 5},
      {"content-length:123\r\n", true, BodyMode::kContentLength, 123},
      {"CONTENT-LENGTH:\t 7 \t\r\n", true, BodyMode::kContentLength, 7},
      {"Content-Length: 0\r\n", true, BodyMode::kContentLength, 0},
      {"Content-Length: 999999999999999999\r\n", true, BodyMode::kContentLength,
       999999999999999999},
      {"Content-Length: 2\r\nContent-Length: 2\r\n", true,
       BodyMode::kContentLength, 2},
      {"Content-Length: 7, 7,7\r\n", true, BodyMode::kContentLength, 7},
      {"Content-Length: 1\nX-Other: 9\n", true, BodyMode::kContentLength, 1},
      {"Transfer-Encoding: chunked\r\n", true, BodyMode::kChunked, 0},
      {"transfer-encoding: CHUNKED\r\n", true, BodyMode::kChunked, 0},
      {"Transfer-Encoding: \t, chunked ,\t\r\n", true, BodyMode::kChunked, 0},
      {"Content-Length: 4\r\nTransfer-Encoding: Chunked\r\n", true,
       BodyMode::kChunked, 0},
      {"X-Content-Length: 4\r\n Content-Length: 4\r\n", true,
       BodyMode::kUntilClose, 0},
      {"Content-Length : 4\r\n", true, BodyMode::kUntilClose, 0},
      {"", true, BodyMode::kUntilClose, 0},
      // Values that are not a plain decimal number refuse the answer.
      {"Content-Length:\r\n", false, BodyMode::kUntilClose, 0},
      {"Content-Length: -5\r\n", false, BodyMode::kUntilClose, 0},
      {"Content-Length: +5\r\n", false, BodyMode::kUntilClose, 0},
      {"Content-Length: 12abc\r\n", false, BodyMode::kUntilClose, 0},
      {"Content-Length: 1 2\r\n", false, BodyMode::kUntilClose, 0},
      {"Content-Length: 0x10\r\n", false, BodyMode::kUntilClose, 0},
      {"Content-Length: 1234567890123456789\r\n", false, BodyMode::kUntilClose,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headerLines);
    const AnswerHead head = ReadAnswerHead(std::string("HTTP/1.1 200 OK\r\n") +
                                           c.headerLines + "\r\n");
    EXPECT_EQ(head.accepted, c.accepted);
    // A refused head's body mode is not checked.
    if (!c.accepted) continue;
    EXPECT_EQ(head.bodyMode, c.mode);
    if (c.mode == BodyMode::kContentLength) {
      EXPECT_EQ(head.contentLength, c.length);
    }
  }
}

// Conflicting lengths and any coding other than a single chunked refuse the answer with their own
// fault. So does a CR not followed by an LF. The same faults apply under 302, and refusal also
// clears the Location read earlier.
TEST(ReadAnswerHead, RefusesFramingThatCouldBeReadTwoWays) {
  const struct {
    std::string head;
    HeadFault fault;
  } cases[] = {
      {"Content-Length: 1\r\nContent-Length: 2\r\n",
       HeadFault::kLengthNotOneNumber},
      {"Content-Length: 44, 6\r\n", HeadFault::kLengthNotOneNumber},
      {"Content-Length: 6,\r\n", HeadFault::kLengthNotOneNumber},
      {"Content-Length: 6\r\nTransfer-Encoding: chunked\r\n"
       "Content-Length: 7\r\n",
       HeadFault::kLengthNotOneNumber},
      {"Transfer-Encoding: gzip, chunked\r\n", HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: chunked, gzip\r\n", HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n",
       HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
       HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: notchunked\r\n", HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: chunked;q=1\r\n", HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: identityx\r\nContent-Length: 3\r\n",
       HeadFault::kCodingNotChunked},
      {"Transfer-Encoding: \r\n", HeadFault::kCodingNotChunked},
      {"X-A: 1\rContent-Length: 3\r\n", HeadFault::kBareCr},
      {"Content-Length: 3\r \r\n", HeadFault::kBareCr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    for (const char* statusLine : {"HTTP/1.1 200 OK", "HTTP/1.1 302 Found"}) {
      const AnswerHead head = ReadAnswerHead(
          std::string(statusLine) + "\r\nLocation: /x\r\n" + c.head + "\r\n");
      EXPECT_FALSE(head.accepted);
      EXPECT_EQ(head.fault, c.fault);
      EXPECT_TRUE(head.location.empty());
    }
  }
  // A bare CR in the status line counts as well.
  EXPECT_EQ(ReadAnswerHead("HTTP/1.1 200\rOK\r\n\r\n").fault,
            HeadFault::kBareCr);
}

// Only 100 to 199 count as interim, and 101 is left out.
TEST(IsInterimStatus, AllOf1xxBut101) {
  for (const int code : {100, 102, 103, 199}) {
    EXPECT_TRUE(IsInterimStatus(code)) << code;
  }
  for (const int code : {101, 0, 200, 302, 99}) {
    EXPECT_FALSE(IsInterimStatus(code)) << code;
  }
}

}  // namespace
