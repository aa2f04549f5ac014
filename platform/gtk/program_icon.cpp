#include "platform/gtk/program_icon.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "resources/icon_ico.h"

namespace platform::gtk {
namespace {

// An ICO file: a 6-byte header (0, type 1, image count), then one 16-byte
// entry per image, whose last two fields are the image's byte count and its
// offset in the file.
constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::size_t kEntrySizeField = 8;
constexpr std::size_t kEntryOffsetField = 12;

std::uint32_t ReadLittleEndian(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void WriteLittleEndian(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// GDK's ICO loader decodes the largest image only; so each image goes to it
// as an ICO file of its own.
GdkPixbuf* DecodeImage(const unsigned char* file, std::size_t fileSize,
                       std::size_t entryAt) {
  const unsigned char* entry = file + entryAt;
  std::uint32_t size = ReadLittleEndian(entry + kEntrySizeField, 4);
  std::uint32_t offset = ReadLittleEndian(entry + kEntryOffsetField, 4);
  if (offset > fileSize || size > fileSize - offset) return nullptr;
  std::vector<unsigned char> single(file, file + kHeaderBytes);
  single[4] = 1;
  single[5] = 0;
  single.insert(single.end(), entry, entry + kEntryBytes);
  WriteLittleEndian(single.data() + kHeaderBytes + kEntryOffsetField,
                    kHeaderBytes + kEntryBytes);
  single.insert(single.end(), file + offset, file + offset + size);

  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("ico", nullptr);
  if (loader == nullptr) return nullptr;
  bool written =
      gdk_pixbuf_loader_write(loader, single.data(), single.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* image =
      written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (image) g_object_ref(image);
  g_object_unref(loader);
  return image;
}

}  // namespace

void SetProgramIcon() {
  if (kIconIcoSize < kHeaderBytes) return;
  std::size_t count = ReadLittleEndian(kIconIco + 4, 2);
  GList* images = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t entryAt = kHeaderBytes + i * kEntryBytes;
    if (entryAt + kEntryBytes > kIconIcoSize) break;
    GdkPixbuf* image = DecodeImage(kIconIco, kIconIcoSize, entryAt);
    if (image) images = g_list_append(images, image);
  }
  gtk_window_set_default_icon_list(images);
  g_list_free_full(images, g_object_unref);
}

}  // namespace platform::gtk
