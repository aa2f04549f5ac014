// Percent escapes ("%" and two hex digits) in URLs.
#pragma once

#include <string>
#include <string_view>

// text with each escape replaced by its byte; a "%" that begins no escape
// stays as it is.
std::string PercentDecoded(std::string_view text);

// Whether every "%" in text begins an escape.
bool EscapesWellFormed(std::string_view text);
