// Fetching one URL over HTTP/1.1, plain or over TLS, with one GET on a new
// connection.
#pragma once

#include <string_view>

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
  kDone,            // the answer was accepted and its whole body kept
  kBadUrl,          // no "://", no host, a line break in it
  kNoConnection,    // no address, refused, unreachable, or too slow
  kTlsRefused,      // the handshake failed or the peer did not verify
  kRequestNotSent,  // the request did not go out within its wait
  kNoAnswer,        // no whole answer head within its wait
  kStatusRefused,   // a status other than 200 or 302, or an unreadable length
  kNoFile,          // the sink could not be opened
  kBodyIncomplete,  // cut off, broken off, malformed, or too long
  kWriteFailed,     // the sink could not take or keep the body
};

// Fetches url into sink. Nothing reaches the sink unless the answer is
// accepted; after Open, the sink gets Keep exactly when the result is kDone.
FetchEnd FetchUrl(std::string_view url, BodySink& sink);

// 1 when the network layer is available.
int StartNetwork();
// Releases the network layer when the last StartNetwork succeeded.
void EndNetwork();
// 1 when the server's answer was accepted and the whole body is at filePath;
// 0 otherwise, with nothing left at filePath that was not there before.
int FetchHttpFile(const char* url, const char* filePath);
