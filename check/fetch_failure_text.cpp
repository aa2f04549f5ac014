// The one line that says why a fetch failed.
#include <cstdint>
#include <string>

#include "check/http_fetch.h"
#include "check/url_parts.h"
#include "check/waits.h"

namespace {

constexpr std::int64_t kKibibyte = 1024;

// Picks the largest unit that divides bytes exactly: 52428800 gives "50 MiB", 2048 gives "2 KiB",
// and 1536 gives "1536 bytes" rather than a fraction of a KiB.
std::string SizeText(std::int64_t bytes) {
  if (bytes % (kKibibyte * kKibibyte) == 0) {
    return std::to_string(bytes / (kKibibyte * kKibibyte)) + " MiB";
  }
  if (bytes % kKibibyte == 0) {
    return std::to_string(bytes / kKibibyte) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

// Words for a refused head's framing fault; kNone, and any value outside the enum, fall through to
// "unknown".
std::string HeadFaultText(HeadFault fault) {
  switch (fault) {
    case HeadFault::kNone:
      break;
    case HeadFault::kBareCr:
      return "a CR without its LF";
    case HeadFault::kLengthNotOneNumber:
      return "content length not one number";
    case HeadFault::kCodingNotChunked:
      return "a transfer coding other than chunked";
  }
  return "unknown";
}

// kTimedOut names kWaitSeconds because each connect has a wait of its own, apart from the whole
// fetch's bound.
std::string ConnectFailureText(platform::ConnectFailure failure) {
  switch (failure) {
    case platform::ConnectFailure::kNoAddress:
      return "name unknown";
    case platform::ConnectFailure::kRefused:
      return "refused";
    case platform::ConnectFailure::kUnreachable:
      return "unreachable";
    case platform::ConnectFailure::kTimedOut:
      return "none within " + std::to_string(kWaitSeconds) + " s";
    case platform::ConnectFailure::kNone:
      break;
  }
  return "unknown";
}

// The reason for fetched.end alone; status is the last answer's code as text, used only by the
// refusal cases below.
std::string Reason(const Fetched& fetched, std::int64_t mostBodyBytes,
                   const FetchBounds& bounds) {
  const std::string status = std::to_string(fetched.status);
  switch (fetched.end) {
    case FetchEnd::kDone:
      return "done";
    case FetchEnd::kBadUrl:
      return "not a URL that can be fetched";
    case FetchEnd::kNoConnection:
      return std::string(fetched.viaProxy ? "no connection to the proxy: "
                                          : "no connection: ") +
             ConnectFailureText(fetched.connectFailure);
    case FetchEnd::kTlsRefused:
      return "TLS refused: certificate not trusted or not for this host, "
             "protocol older than TLS 1.2, or handshake failed";
    case FetchEnd::kRequestNotSent:
      return "request not sent within " + std::to_string(kWaitSeconds) + " s";
    case FetchEnd::kNoAnswer:
      return "no answer within " + std::to_string(kWaitSeconds) + " s";
    case FetchEnd::kStatusRefused:
      // Through a proxy, a plain request's answer comes from the proxy itself, so its 407 is named
      // as the proxy's refusal rather than as a server status.
      if (fetched.viaProxy && fetched.status == 407) {
        return "proxy refused: 407";
      }
      // A status of 0 means no code was read from the head, so there is no number to show.
      return fetched.status > 0 ? "status " + status
                                : "answer head not readable";
    case FetchEnd::kHeadRefused:
      return "answer head refused: " + HeadFaultText(fetched.headFault);
    case FetchEnd::kProxyUnsupported:
      return "proxy not supported (HTTP proxies only)";
    case FetchEnd::kProxyRefused:
      return fetched.status > 0 ? "proxy refused: " + status
                                : "proxy refused: no answer";
    case FetchEnd::kRedirectRefused:
      return "redirect refused (to another scheme, or from https to http)";
    case FetchEnd::kTooManyRedirects:
      return "more than " + std::to_string(kMostRedirects) + " redirects";
    case FetchEnd::kNoFile:
      return "no file can be made for the body";
    case FetchEnd::kBodyIncomplete:
      return "body incomplete";
    case FetchEnd::kBodyTooLarge:
      // The limit shown is the one this fetch was given, not a fixed default: 52428800 reads "body
      // over 50 MiB".
      return "body over " + SizeText(mostBodyBytes);
    case FetchEnd::kTooSlow:
      // A kTooSlow end is set by FetchUrl only after a wait ran past the whole fetch's end, so the
      // whole bound is named here rather than kWaitSeconds.
      return "not done within " + std::to_string(bounds.wholeSeconds) + " s";
    case FetchEnd::kWriteFailed:
      return "body could not be written";
  }
  return "unknown";
}

}  // namespace

// The URL is shown as given, but compared in its trimmed form, since FetchUrl stores only trimmed
// URLs in lastUrl; trimming alone thus adds no "last tried" note.
std::string FetchFailureReason(std::string_view url, const Fetched& fetched,
                               std::int64_t mostBodyBytes,
                               const FetchBounds& bounds) {
  std::string text(url);
  if (fetched.lastUrl != TrimmedUrl(url)) {
    text += " (last tried " + fetched.lastUrl + ")";
  }
  text += ": " + Reason(fetched, mostBodyBytes, bounds);
  return text;
}

// The same reason with the program's prefix in front.
std::string FetchFailureText(std::string_view url, const Fetched& fetched,
                             std::int64_t mostBodyBytes,
                             const FetchBounds& bounds) {
  return "quorvel: download failed: " +
         FetchFailureReason(url, fetched, mostBodyBytes, bounds);
}
