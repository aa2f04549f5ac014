// Resolving a reference (a redirect's Location) against the URL it came
// with, as RFC 3986 section 5 says. Pure: works on bytes in memory only.
#pragma once

#include <string>
#include <string_view>

// The target URL of reference, relative to the absolute URL base: a
// reference with a scheme stands alone, "//host…" keeps base's scheme, "/…"
// keeps its authority, "?…" its path, and any other text is merged with
// base's path; dot segments are removed from the path, and the reference's
// fragment is dropped.
std::string ResolveReference(std::string_view base, std::string_view reference);

// The scheme of an absolute URL in lower case; empty when it has none.
std::string SchemeOf(std::string_view url);
