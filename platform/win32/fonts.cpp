// Fonts by face, points and style, at the DPI of each display they show on.
#include "platform/win32/fonts.h"

#include <map>

#include "platform/win32/dpi.h"

// A font is its description with the height in points, which is a height
// in pixels at 72 DPI: on a display of any DPI its height in pixels is
// points × DPI ÷ 72, rounded once, as MulDiv rounds (the design's height at
// 96 DPI scaled by DPI ÷ 96).
struct platform::Font {
  LOGFONTA description{};
  std::map<UINT, HFONT> handles;  // owned, by display DPI
};

namespace platform {
namespace {

// The default GUI font's size, that of the system's dialogs: 11 pixels at
// 96 DPI. Scaled from its points, not from its pixels, it is as large on any
// display as the system makes it there, and no larger than the design's
// controls scaled around it.
constexpr int kDefaultControlFontPoints = 8;
constexpr int kPointsPerInch = 72;

// The character height without the spacing above it, hence negative.
HFONT FontHandle(Font& font, UINT dpi) {
  const auto found = font.handles.find(dpi);
  if (found != font.handles.end()) {
    return found->second;
  }
  LOGFONTA scaled = font.description;
  scaled.lfHeight =
      MulDiv(font.description.lfHeight, static_cast<int>(dpi), kPointsPerInch);
  const HFONT handle = CreateFontIndirectA(&scaled);
  if (handle != nullptr) {
    font.handles[dpi] = handle;
  }
  return handle;
}

void ReleaseHandles(Font& font) {
  for (const auto& [dpi, handle] : font.handles) {
    DeleteObject(handle);
  }
  font.handles.clear();
}

HFONT StockGuiFont() {
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Font& DefaultControlFont() {
  static Font font = [] {
    Font stock;
    GetObjectA(StockGuiFont(), sizeof stock.description, &stock.description);
    stock.description.lfHeight = -kDefaultControlFontPoints;
    return stock;
  }();
  return font;
}

}  // namespace

Font* CreateFontObject(const FontRequest& request) {
  auto* font = new Font;
  LOGFONTA& description = font->description;
  description.lfHeight = -request.points;
  description.lfWeight = request.bold ? FW_BOLD : FW_NORMAL;
  description.lfUnderline = request.underline ? TRUE : FALSE;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynA(description.lfFaceName, request.face, LF_FACESIZE);
  // Made now for the system's display, so that a font the system cannot
  // create fails at start-up, where it is reported.
  if (FontHandle(*font, win32::SystemDpi()) == nullptr) {
    delete font;
    return nullptr;
  }
  return font;
}

void ReleaseFont(Font* font) {
  if (font == nullptr) {
    return;
  }
  ReleaseHandles(*font);
  delete font;
}

namespace win32 {

HFONT NativeFont(Font* font, UINT dpi) {
  Font& wanted = font != nullptr ? *font : DefaultControlFont();
  // Where the system's own font has that height, it is that font.
  if (font == nullptr) {
    LOGFONTA stock{};
    GetObjectA(StockGuiFont(), sizeof stock, &stock);
    if (stock.lfHeight == MulDiv(wanted.description.lfHeight,
                                 static_cast<int>(dpi), kPointsPerInch)) {
      return StockGuiFont();
    }
  }
  const HFONT handle = FontHandle(wanted, dpi);
  return handle != nullptr ? handle : StockGuiFont();
}

void ReleaseDefaultFontHandles() { ReleaseHandles(DefaultControlFont()); }

}  // namespace win32
}  // namespace platform
