#include "platform/win32/fallback_face.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {
namespace {

// Chinese, Japanese and Korean share the Han characters, and a font for
// one of them has glyphs for all, but each draws them in its own forms.
enum class HanForms { kNone, kJapanese, kKorean, kSimplified, kTraditional };

// The faces a desktop draws each in, most wanted first: Windows' own, then
// Noto's (Linux desktops, and the Wine prefix of the tests).
constexpr const wchar_t* kJapaneseFaces[] = {
    L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"Noto Sans CJK JP"};
constexpr const wchar_t* kKoreanFaces[] = {L"Malgun Gothic", L"Gulim",
                                           L"Noto Sans CJK KR"};
constexpr const wchar_t* kSimplifiedFaces[] = {
    L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun", L"Noto Sans CJK SC"};
constexpr const wchar_t* kTraditionalFaces[] = {
    L"Microsoft JhengHei UI", L"Microsoft JhengHei", L"PMingLiU",
    L"Noto Sans CJK TC"};

// GBK, Simplified Chinese's code page, which holds every Han character of
// GB 2312, the set Simplified Chinese is written in, as a pair of bytes of
// 0xA1 or more (leads up to 0xF7), and the other Han characters as other
// pairs. Wine knows no code page for GB 2312 alone.
constexpr UINT kGbkCodePage = 936;
constexpr unsigned char kGb2312Low = 0xA1;
constexpr unsigned char kGb2312LastLead = 0xF7;

bool InGb2312(const std::wstring& han) {
  const int length = static_cast<int>(han.size());
  std::string bytes(
      static_cast<std::size_t>(WideCharToMultiByte(
          kGbkCodePage, 0, han.c_str(), length, nullptr, 0, nullptr, nullptr)),
      '\0');
  WideCharToMultiByte(kGbkCodePage, 0, han.c_str(), length, bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, nullptr);
  if (bytes.size() != 2 * han.size()) {
    return false;  // a character GBK lacks became one replacement byte
  }
  for (std::size_t at = 0; at < bytes.size(); at += 2) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const auto trail = static_cast<unsigned char>(bytes[at + 1]);
    if (lead < kGb2312Low || lead > kGb2312LastLead || trail < kGb2312Low) {
      return false;
    }
  }
  return true;
}

// Kana make a text Japanese and Hangul Korean; Han characters alone are
// Simplified Chinese when GB 2312 holds them all, else Traditional.
HanForms FormsOf(const std::wstring& text) {
  std::wstring han;
  for (wchar_t c : text) {
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) ||
        (c >= 0xFF66 && c <= 0xFF9F)) {
      return HanForms::kJapanese;
    }
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
        (c >= 0xAC00 && c <= 0xD7AF)) {
      return HanForms::kKorean;
    }
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
      han += c;
    }
  }
  if (han.empty()) {
    return HanForms::kNone;
  }
  return InGb2312(han) ? HanForms::kSimplified : HanForms::kTraditional;
}

std::span<const wchar_t* const> PreferredFaces(HanForms forms) {
  switch (forms) {
    case HanForms::kJapanese:
      return kJapaneseFaces;
    case HanForms::kKorean:
      return kKoreanFaces;
    case HanForms::kSimplified:
      return kSimplifiedFaces;
    case HanForms::kTraditional:
      return kTraditionalFaces;
    case HanForms::kNone:
      break;
  }
  return {};
}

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
  // The faces of the text's own forms first, in their order; the system
  // lists the others in an order of its own (under Wine, Noto's Hong Kong
  // face before its Japanese one).
  const std::span<const wchar_t* const> preferred =
      PreferredFaces(FormsOf(text));
  const auto rank = [&preferred](const std::wstring& candidate) {
    return std::find(preferred.begin(), preferred.end(), candidate) -
           preferred.begin();
  };
  std::stable_sort(faces.begin(), faces.end(),
                   [&rank](const std::wstring& a, const std::wstring& b) {
                     return rank(a) < rank(b);
                   });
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
