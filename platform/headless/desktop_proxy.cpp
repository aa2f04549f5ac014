// The in-memory toolkit has no desktop, so no desktop proxy settings: the
// program goes by the environment alone.
#include "platform/platform.h"

std::string platform::DesktopProxyFor(const std::string&) { return {}; }
