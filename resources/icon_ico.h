// The program icon, as the bytes of its ICO file (16, 32 and 48 pixels).
#pragma once

#include <cstddef>

extern const unsigned char kIconIco[];
extern const std::size_t kIconIcoSize;
