// The user's proxy settings through WinHTTP.
#include "platform/platform.h"

std::string platform::DesktopProxyFor(const std::string&) { return {}; }
