/*
 * Converts bytes to and from padded standard base64 with libsodium. Encoding sizes the string by
 * libsodium's encoded length, which counts a closing NUL, then drops it; decoding copies out only
 * when the whole text decodes to exactly size bytes.
 */
#include "check/base64.h"

#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <vector>

std::string Base64Of(const unsigned char* bytes, std::size_t size) {
  std::string text(
      sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size,
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the closing NUL
  return text;
}

bool DecodeBase64(std::string_view text, unsigned char* bytes,
                  std::size_t size) {
  std::size_t decoded = 0;
  const char* end = nullptr;
  // One byte of room more than wanted: a longer text must fail, not be cut.
  std::vector<unsigned char> room(size + 1);
  // Fails when libsodium rejects the text, stops before its end, or yields another count; for size
  // 32, only a 44-character text can pass.
  if (sodium_base642bin(room.data(), room.size(), text.data(), text.size(),
                        nullptr, &decoded, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || decoded != size) {
    return false;
  }
  std::copy(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(size),
            bytes);
  return true;
}
