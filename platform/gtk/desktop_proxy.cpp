// The desktop's proxy settings through GIO's proxy resolver.
#include "platform/platform.h"

std::string platform::DesktopProxyFor(const std::string&) { return {}; }
