// What each backend's connection tests bring to the one contract
// (connection_contract_test.cpp): posix_connection_driver.cpp, and
// win32_connection_driver.cpp under Wine.
#pragma once

#include <cstdint>

namespace connection_driver {

// A TLS server this process trusts, on 127.0.0.1 and localhost, that answers
// a request with "HTTP/1.0 200 OK\r\n\r\n" and more bytes than one TLS record
// holds, then close_notify. 0 when there is none.
std::uint16_t TrustedTlsServerPort();

// The descriptors or handles this process holds.
int OpenHandleCount();
// Whether OpenHandleCount moves only with the process's own opening and
// closing (Linux), or also with the system's own handles (Wine's).
bool HandleCountIsExact();

}  // namespace connection_driver
