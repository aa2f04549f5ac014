// The one way every text file is split into lines.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Reads the open file to its end by the line reading rule (CR, LF, CR LF and
// NUL end a line; LF CR ends two; a UTF-8 byte-order mark at the very start is
// skipped; a line keeps its first 4,096 bytes). Each line is stored in
// table[counter] and counter goes up by one, while counter is below both the
// table's size and the counter's largest value; later lines are read and
// dropped, so counter always equals the number of lines stored. The caller
// closes the file.
void ReadLinesIntoTable(platform::File* file, std::span<std::string> table,
                        std::int8_t& counter);
void ReadLinesIntoTable(platform::File* file, std::span<std::string> table,
                        std::int32_t& counter);

// The same rule over bytes in memory.
void ReadLinesFromBytes(std::string_view bytes, std::span<std::string> table,
                        std::int8_t& counter);
void ReadLinesFromBytes(std::string_view bytes, std::span<std::string> table,
                        std::int32_t& counter);

// Opens path, reads it as above and closes it again; false when it cannot be
// opened, and then nothing is stored.
bool ReadTextFileIntoTable(const std::string& path,
                           std::span<std::string> table, std::int8_t& counter);
bool ReadTextFileIntoTable(const std::string& path,
                           std::span<std::string> table, std::int32_t& counter);

// Takes a line that a table has no room for.
using LaterLine = std::function<void(const std::string& line)>;

// The same for a file the program takes its own settings from (its local
// version file, its language file): also false, with a line saying why, when
// a user other than root and the one running could have written it or put it
// there (platform::WhyOthersControl). Such a file counts as missing. Each
// line past the table's room goes to laterLine, when given, as it is read
// (its first 4,096 bytes, as a stored line keeps), so that a caller can look
// at lines it does not keep.
bool ReadDataFileIntoTable(const std::string& path,
                           std::span<std::string> table, std::int8_t& counter,
                           const LaterLine& laterLine = nullptr);
