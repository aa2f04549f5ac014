// A wide (UTF-16) text of Win32 as UTF-8, for tests to compare and print.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

inline std::string Utf8FromWide(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                       static_cast<int>(text.size()), nullptr,
                                       0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      bytes.data(), size, nullptr, nullptr);
  return bytes;
}
