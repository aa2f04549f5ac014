// Whether the server at the far end of an SChannel session may be trusted:
// the protocol it agreed, its chain and the name it carries.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"
// clang-format off
#define SECURITY_WIN32
#include <security.h>
// clang-format on

namespace platform {

// True when the session speaks TLS 1.2 or newer, the server's chain ends at
// one of the system's roots for server use, and its subjectAltName names
// host by the rule of certificate_names.h.
bool PeerIsAccepted(CtxtHandle& context, const std::string& host);

}  // namespace platform
