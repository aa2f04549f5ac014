// The head of a server's answer: finding where it ends in the bytes that have
// arrived, and reading its status line and header lines. Pure: works on bytes
// in memory only.
//
// Head lines end at LF, with or without a CR before it. The first line is the
// status line; the head ends with the first empty line after it. A CR
// anywhere else in the head makes it unreadable (see ReadAnswerHead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check/body_decoder.h"

// The longest head that is read; interim (1xx) heads before the final one
// count against the same limit.
inline constexpr std::size_t kMostHeadBytes = 64 * 1024;

// Looks for the end of the head in bytes, which hold the answer from its
// first byte. resumeAt is where the look begins: 0 at first, then what the
// previous call left there, as long as bytes have only grown since. Returns
// the head's length up to and including its empty line's LF, or 0 when bytes
// hold no whole head yet.
std::size_t FindAnswerHeadEnd(std::string_view bytes, std::size_t& resumeAt);

// Why a head's framing cannot be trusted: each would let the same bytes be
// read as different bodies.
enum class HeadFault {
  kNone,
  kBareCr,              // a CR not followed by LF inside the head
  kLengthNotOneNumber,  // a content length not a number, or several differing
  kCodingNotChunked,    // a transfer coding other than one final chunked
};

struct AnswerHead {
  // The status code is 200 or 302, and the head has no fault.
  bool accepted = false;
  // The three digits after the status line's first blank, not followed by a
  // fourth; 0 when the status line has no such code.
  int statusCode = 0;
  HeadFault fault = HeadFault::kNone;
  // The last location line's value without its surrounding blanks and tabs,
  // a view into the head's bytes; empty when none came or the head has a
  // fault.
  std::string_view location;
  BodyMode bodyMode = BodyMode::kUntilClose;
  std::int64_t contentLength = 0;  // meaningful for kContentLength only
};

// Reads a whole head as FindAnswerHeadEnd delimited it. Header names count
// at the very start of a line, directly followed by their colon, in any
// letter case.
// - Content-length: each field is a comma list of values, each blanks or
//   tabs, 1 to 18 decimal digits, blanks or tabs. Every value of every field
//   must be the same number.
// - Transfer-encoding: the fields together are one comma list of codings
//   (blanks and tabs around the commas, empty members skipped). It must be
//   exactly one "chunked" in any letter case, last: the request asks for no
//   other coding. A chunked body wins over a content length.
// - A location line is found like the other header names; the last counts.
AnswerHead ReadAnswerHead(std::string_view head);

// A 1xx answer other than 101: an interim one, after which the real answer
// follows on the same connection.
bool IsInterimStatus(int statusCode);
