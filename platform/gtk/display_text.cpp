#include "platform/gtk/display_text.h"

#include <glib.h>

namespace platform::gtk {
namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined keep their own code point, as Windows itself maps them.
constexpr gunichar kHighControlRange[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

gunichar Windows1252CodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControlRange[byte - 0x80];
  return byte;
}

// Judged on the character after conversion: Windows-1252's 0x80 is "€" and
// shows, its undefined 0x81 is the C1 control U+0081 and does not.
bool Shown(gunichar c, Lines lines) {
  if (c == '\n') return lines == Lines::kSeveral;
  if (c == '\t') return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  switch (c) {
    case 0x061C:  // Arabic letter mark
    case 0x200B:  // zero width space
    case 0x200C:  // zero width non-joiner
    case 0x200D:  // zero width joiner
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x202A:  // left-to-right embedding
    case 0x202B:  // right-to-left embedding
    case 0x202C:  // pop directional formatting
    case 0x202D:  // left-to-right override
    case 0x202E:  // right-to-left override
    case 0x2060:  // word joiner
    case 0x2066:  // left-to-right isolate
    case 0x2067:  // right-to-left isolate
    case 0x2068:  // first strong isolate
    case 0x2069:  // pop directional isolate
    case 0xFEFF:  // zero width no-break space
      return false;
    default:
      return true;
  }
}

// GLib takes a NUL within the given length for invalid; here it is one more
// C0 control to drop, not a reason to read the text as Windows-1252.
bool IsUtf8(const std::string& bytes) {
  std::size_t start = 0;
  while (true) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    if (!g_utf8_validate(bytes.data() + start, static_cast<gssize>(end - start),
                         nullptr)) {
      return false;
    }
    if (end == bytes.size()) return true;
    start = end + 1;
  }
}

void Append(std::string& text, gunichar c, Lines lines) {
  if (!Shown(c, lines)) return;
  char encoded[6];
  int length = g_unichar_to_utf8(c, encoded);
  text.append(encoded, static_cast<std::size_t>(length));
}

}  // namespace

std::string DisplayText(const std::string& bytes, Lines lines) {
  std::string text;
  if (IsUtf8(bytes)) {
    text.reserve(bytes.size());
    const char* end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at < end; at = g_utf8_next_char(at)) {
      Append(text, g_utf8_get_char(at), lines);
    }
    return text;
  }
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    Append(text, Windows1252CodePoint(byte), lines);
  }
  return text;
}

}  // namespace platform::gtk
