// Base64, the standard alphabet with padding, as key lines, signature
// lines and proxy credentials write bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string Base64Of(const unsigned char* bytes, std::size_t size);

// Decodes text into exactly size bytes; false when text is not the base64
// of exactly that many.
bool DecodeBase64(std::string_view text, unsigned char* bytes,
                  std::size_t size);
