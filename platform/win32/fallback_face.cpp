#include "platform/win32/fallback_face.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform::win32 {
namespace {

// Judged by the font's own character ranges: its glyph indices would count
// the glyphs of the fonts linked to it too, which the rich edit box does not
// draw.
bool HasEveryGlyph(HDC context, HFONT font, const std::wstring& text) {
  const HGDIOBJ earlier = SelectObject(context, font);
  const DWORD size = GetFontUnicodeRanges(context, nullptr);
  std::vector<unsigned char> set(size);
  auto* glyphs = reinterpret_cast<GLYPHSET*>(set.data());
  const bool known =
      size >= sizeof(GLYPHSET) && GetFontUnicodeRanges(context, glyphs) != 0;
  SelectObject(context, earlier);
  if (!known) {
    return true;
  }
  const WCRANGE* const first = glyphs->ranges;
  const WCRANGE* const end = first + glyphs->cRanges;
  return std::all_of(text.begin(), text.end(), [&](wchar_t c) {
    return c < L' ' || std::any_of(first, end, [c](const WCRANGE& range) {
             return c >= range.wcLow && c < range.wcLow + range.cGlyphs;
           });
  });
}

int CALLBACK NoteFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD,
                      LPARAM faces) {
  auto& noted = *reinterpret_cast<std::vector<std::wstring>*>(faces);
  // "@" names a font's vertical form, for text written top to bottom; a
  // symbol font (Marlett) maps its pictures over any character it is given.
  // A face named for a weight ("Noto Looped Thai Bold") stands in for a
  // regular one badly.
  const std::wstring_view face = font->lfFaceName;
  const bool weighted = face.ends_with(L" Bold") || face.ends_with(L" Light") ||
                        face.ends_with(L" Black") || face.ends_with(L" Thin");
  if (face[0] != L'@' && font->lfCharSet != SYMBOL_CHARSET && !weighted &&
      std::find(noted.begin(), noted.end(), font->lfFaceName) == noted.end()) {
    noted.emplace_back(font->lfFaceName);
  }
  return 1;
}

}  // namespace

std::wstring FaceForText(HFONT font, const std::wstring& text) {
  LOGFONTW description{};
  GetObjectW(font, sizeof description, &description);
  std::wstring face = description.lfFaceName;
  const HDC context = CreateCompatibleDC(nullptr);
  if (context == nullptr || HasEveryGlyph(context, font, text)) {
    if (context != nullptr) {
      DeleteDC(context);
    }
    return face;
  }
  LOGFONTW every{};
  every.lfCharSet = DEFAULT_CHARSET;
  std::vector<std::wstring> faces;
  EnumFontFamiliesExW(context, &every, NoteFace,
                      reinterpret_cast<LPARAM>(&faces), 0);
  // Any character set: a face that claims none of the font's own (Hebrew,
  // say) would otherwise be passed over for another.
  description.lfCharSet = DEFAULT_CHARSET;
  for (const std::wstring& candidate : faces) {
    lstrcpynW(description.lfFaceName, candidate.c_str(), LF_FACESIZE);
    const HFONT tried = CreateFontIndirectW(&description);
    if (tried == nullptr) {
      continue;
    }
    const bool covers = HasEveryGlyph(context, tried, text);
    DeleteObject(tried);
    if (covers) {
      face = candidate;
      break;
    }
  }
  DeleteDC(context);
  return face;
}

}  // namespace platform::win32
