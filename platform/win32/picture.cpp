// A decoded picture shown by a picture control, as a 32-bit DIB at the size
// the window's DPI gives it.
#include <cstring>

#include "platform/win32/dpi.h"
#include "platform/win32/toolkit_state.h"

namespace platform {
namespace {

bool ImageIsWhole(const RgbaImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() ==
             static_cast<std::size_t>(image.width) * image.height * 4;
}

// Sample (x, y) of image by bilinear interpolation between the four nearest
// pixel centres; out holds four channels.
void Interpolate(const RgbaImage& image, double x, double y,
                 std::uint8_t* out) {
  const auto clampTo = [](double value, int most) {
    return value < 0 ? 0.0 : value > most ? static_cast<double>(most) : value;
  };
  x = clampTo(x, image.width - 1);
  y = clampTo(y, image.height - 1);
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  const int right = left + 1 < image.width ? left + 1 : left;
  const int bottom = top + 1 < image.height ? top + 1 : top;
  const double across = x - left;
  const double down = y - top;
  const auto at = [&image](int px, int py, int channel) {
    return static_cast<double>(
        image.pixels[(static_cast<std::size_t>(py) * image.width + px) * 4 +
                     channel]);
  };
  for (int channel = 0; channel < 4; ++channel) {
    const double upper = at(left, top, channel) * (1 - across) +
                         at(right, top, channel) * across;
    const double lower = at(left, bottom, channel) * (1 - across) +
                         at(right, bottom, channel) * across;
    out[channel] =
        static_cast<std::uint8_t>(upper * (1 - down) + lower * down + 0.5);
  }
}

// The picture at width × height. A whole multiple repeats each pixel, which
// keeps its edges sharp; any other scale interpolates, which keeps it even.
RgbaImage Resized(const RgbaImage& image, int width, int height) {
  if (width == image.width && height == image.height) {
    return image;
  }
  RgbaImage resized{
      width, height,
      std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  const bool repeats = width % image.width == 0 && height % image.height == 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* out =
          &resized.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      if (repeats) {
        const std::size_t from =
            (static_cast<std::size_t>(y * image.height / height) * image.width +
             x * image.width / width) *
            4;
        std::memcpy(out, &image.pixels[from], 4);
      } else {
        Interpolate(image, (x + 0.5) * image.width / width - 0.5,
                    (y + 0.5) * image.height / height - 0.5, out);
      }
    }
  }
  return resized;
}

// A top-down 32-bit DIB section holding image, its colour premultiplied by
// alpha as the system's alpha blending expects (the banner is opaque).
HBITMAP MakeDib(const RgbaImage& image) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = image.width;
  format.bmiHeader.biHeight = -image.height;  // negative: rows top to bottom
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP bitmap =
      CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return nullptr;
  }
  auto* out = static_cast<std::uint8_t*>(bits);
  const std::size_t pixels =
      static_cast<std::size_t>(image.width) * image.height;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* in = &image.pixels[i * 4];
    const unsigned alpha = in[3];
    out[i * 4 + 0] = static_cast<std::uint8_t>(in[2] * alpha / 255);
    out[i * 4 + 1] = static_cast<std::uint8_t>(in[1] * alpha / 255);
    out[i * 4 + 2] = static_cast<std::uint8_t>(in[0] * alpha / 255);
    out[i * 4 + 3] = static_cast<std::uint8_t>(alpha);
  }
  return bitmap;
}

}  // namespace

void SetControlPicture(int control, const RgbaImage& image) {
  win32::ControlRecord* record = win32::FindControlRecord(control);
  if (record == nullptr || record->kind != ControlKind::kPicture) {
    return;
  }
  record->image = ImageIsWhole(image) ? image : RgbaImage{};
  win32::ShowPicture(*record);
}

namespace win32 {

void ShowPicture(ControlRecord& control) {
  const RgbaImage& image = control.image;
  const WindowRecord* window = FindWindowRecord(control.window);
  const UINT dpi = window != nullptr ? window->dpi : kDesignDpi;
  const HBITMAP bitmap =
      ImageIsWhole(image)
          ? MakeDib(Resized(image, ToDisplayPixels(image.width, dpi),
                            ToDisplayPixels(image.height, dpi)))
          : nullptr;
  // The control may hand back a copy it made of the earlier bitmap; that
  // copy is its own to give up, so it is deleted too when it is not ours.
  const auto previous = reinterpret_cast<HBITMAP>(
      SendMessageA(control.handle, STM_SETIMAGE, IMAGE_BITMAP,
                   reinterpret_cast<LPARAM>(bitmap)));
  if (previous != nullptr && previous != control.picture) {
    DeleteObject(previous);
  }
  if (control.picture != nullptr) {
    DeleteObject(control.picture);
  }
  control.picture = bitmap;
  PaintNow(control);
}

}  // namespace win32
}  // namespace platform
