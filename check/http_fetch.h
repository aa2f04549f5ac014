// Fetching one URL over HTTP/1.1, plain or over TLS, directly or through a
// proxy, following redirects: one GET on a new connection per hop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/answer_head.h"
#include "check/body_decoder.h"
#include "check/waits.h"
#include "platform/platform.h"

// Where a download's body goes. Open comes once the answer is accepted, then
// Write with each run of body bytes, then Keep when the body came whole or
// Drop when it did not.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // False when there is nowhere to put the body.
  virtual bool Open() = 0;
  // False when the bytes could not be stored.
  virtual bool Write(std::string_view bytes) = 0;
  // False when the body could not be kept after all.
  virtual bool Keep() = 0;
  virtual void Drop() = 0;
};

// How a fetch ended: kDone, or why not.
enum class FetchEnd {
  kDone,              // the answer was accepted and its whole body kept
  kBadUrl,            // no "://", no host, a bad port or host
  kNoConnection,      // no address, refused, unreachable, or too slow
  kTlsRefused,        // the handshake failed or the peer did not verify
  kRequestNotSent,    // the request did not go out within its wait
  kNoAnswer,          // no whole answer head within its wait
  kStatusRefused,     // a status other than 200 or 302
  kHeadRefused,       // framing that could be read two ways (headFault)
  kProxyUnsupported,  // the proxy named is not an HTTP proxy
  kProxyRefused,      // the proxy did not open a tunnel
  kRedirectRefused,   // to another scheme, from https to http, no URL
  kTooManyRedirects,  // more than kMostRedirects
  kNoFile,            // the sink could not be opened
  kBodyIncomplete,    // cut off, broken off, or malformed
  kBodyTooLarge,      // more body bytes than the fetch allows
  kTooSlow,           // not done within kMostFetchSeconds
  kWriteFailed,       // the sink could not take or keep the body
};

inline constexpr int kMostRedirects = 5;
// A whole fetch, redirects included, whatever trickles in.
inline constexpr int kMostFetchSeconds = 60;

// The time a fetch may take: the whole of it, redirects included, and the
// longest silence within its body. Connecting, the handshake with the head
// and sending keep their own kWaitSeconds each, within the whole.
struct FetchBounds {
  std::int64_t wholeSeconds = kMostFetchSeconds;
  std::int64_t bodySilenceSeconds = kWaitSeconds;
};

struct Fetched {
  FetchEnd end = FetchEnd::kBadUrl;
  int status = 0;  // the last answer's status code, when one came
  HeadFault headFault = HeadFault::kNone;  // the last answer head's
  // With kNoConnection: why no connection was made.
  platform::ConnectFailure connectFailure = platform::ConnectFailure::kNone;
  std::string lastUrl;    // the URL of the last hop tried
  bool viaProxy = false;  // the last hop went through a proxy
};

// Fetches url into sink, taking at most mostBodyBytes of body (decoded; a
// body of exactly that many is whole). Nothing reaches the sink unless an
// answer is accepted; after Open, the sink gets Keep exactly when the fetch
// ends kDone.
Fetched FetchUrl(std::string_view url, BodySink& sink,
                 std::int64_t mostBodyBytes = kMostBodyBytes,
                 const FetchBounds& bounds = {});

// One line that says why the fetch of url failed, for the diagnosis log:
// "quorvel: download failed: ", the URL as given, the last URL tried when a
// redirect led elsewhere, and the reason.
std::string FetchFailureText(std::string_view url, const Fetched& fetched,
                             std::int64_t mostBodyBytes = kMostBodyBytes,
                             const FetchBounds& bounds = {});
// The same line without its "quorvel: download failed: " start.
std::string FetchFailureReason(std::string_view url, const Fetched& fetched,
                               std::int64_t mostBodyBytes,
                               const FetchBounds& bounds);

// 1 when the network layer is available.
int StartNetwork();
// Releases the network layer when the last StartNetwork succeeded.
void EndNetwork();
