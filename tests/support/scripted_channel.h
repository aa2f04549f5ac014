// What the scripted server reads and writes an accepted connection through:
// the socket itself (scripted_server.cpp) or a TLS session over it
// (tls_scripted_server.cpp). Keeps OpenSSL out of the plain server, which
// the Windows build compiles too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace test_server {

class Channel {
 public:
  virtual ~Channel() = default;
  // True when bytes (or an end) can be read within milliseconds.
  virtual bool Readable(int milliseconds) = 0;
  // Bytes read into buffer; 0 or less at the end or on an error.
  virtual long Receive(char* buffer, std::size_t size) = 0;
  virtual bool Send(const std::string& bytes) = 0;
  // The script's end: closes cleanly (TLS sends close_notify first).
  virtual void Close() = 0;
  // Closes the connection without close_notify.
  virtual void CloseWithoutNotify() = 0;
  // Aborts the connection with a reset (RST).
  virtual void Reset() = 0;
};

class ChannelLayer {
 public:
  virtual ~ChannelLayer() = default;
  virtual const char* Scheme() const = 0;
  // Takes over an accepted connection. Null when no script is to be played
  // on it: the layer has played its own part and closed the connection.
  virtual std::unique_ptr<Channel> Accept(
      std::intptr_t connection, const std::atomic<bool>& stopping) = 0;
};

}  // namespace test_server
