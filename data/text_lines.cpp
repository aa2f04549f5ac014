#include "data/text_lines.h"

#include <cstddef>
#include <limits>
#include <utility>

#include "data/line_splitter.h"

namespace {

// A line goes into the next slot only while both the table and the counter
// have room; otherwise it is dropped, so the counter never wraps and never
// names a slot outside the table.
template <typename Counter>
bool HasRoom(std::span<std::string> table, Counter counter) {
  return counter >= 0 && counter < std::numeric_limits<Counter>::max() &&
         std::cmp_less(counter, table.size());
}

template <typename Counter>
void StoreLine(std::string& line, std::span<std::string> table,
               Counter& counter) {
  if (HasRoom(table, counter)) {
    table[static_cast<std::size_t>(counter)] = std::move(line);
    ++counter;
  }
}

// nextByte gives 0 to 255, or a negative value when no byte is left. A line
// past the table's room goes to laterLine when there is one, else it is
// dropped without being held.
template <typename Counter, typename NextByte>
void ReadLines(NextByte nextByte, std::span<std::string> table,
               Counter& counter, const LaterLine& laterLine) {
  LineSplitter splitter;
  const auto take = [&] {
    if (HasRoom(table, counter)) {
      StoreLine(splitter.line, table, counter);
    } else if (laterLine) {
      laterLine(splitter.line);
    }
    splitter.keepBytes = laterLine || HasRoom(table, counter);
  };
  splitter.keepBytes = laterLine || HasRoom(table, counter);
  for (int byte = nextByte(); byte >= 0; byte = nextByte()) {
    if (TakeLineByte(splitter, static_cast<unsigned char>(byte))) {
      take();
    }
  }
  if (EndLines(splitter)) {
    take();
  }
}

template <typename Counter>
void ReadFileLines(platform::File* file, std::span<std::string> table,
                   Counter& counter, const LaterLine& laterLine = nullptr) {
  if (file == nullptr) {
    return;
  }
  ReadLines([file] { return platform::ReadFileByte(file); }, table, counter,
            laterLine);
}

template <typename Counter>
void ReadByteLines(std::string_view bytes, std::span<std::string> table,
                   Counter& counter) {
  std::size_t next = 0;
  ReadLines(
      [bytes, &next] {
        return next < bytes.size()
                   ? static_cast<int>(static_cast<unsigned char>(bytes[next++]))
                   : -1;
      },
      table, counter, nullptr);
}

// Whose files a read takes.
enum class Provenance { kAny, kRootOrMine };

template <typename Counter>
bool ReadTextFile(const std::string& path, std::span<std::string> table,
                  Counter& counter, Provenance provenance = Provenance::kAny,
                  const LaterLine& laterLine = nullptr) {
  platform::File* file = platform::OpenFileForReading(path);
  if (file == nullptr) {
    return false;
  }
  // Judged on the open file, so the file judged is the file read.
  if (provenance == Provenance::kRootOrMine) {
    const std::string why = platform::WhyOthersControl(file, path);
    if (!why.empty()) {
      platform::LogLine("quorvel: " + path + " refused: " + why);
      platform::CloseFile(file);
      return false;
    }
  }
  ReadFileLines(file, table, counter, laterLine);
  platform::CloseFile(file);
  return true;
}

}  // namespace

void ReadLinesIntoTable(platform::File* file, std::span<std::string> table,
                        std::int8_t& counter) {
  ReadFileLines(file, table, counter);
}
void ReadLinesIntoTable(platform::File* file, std::span<std::string> table,
                        std::int32_t& counter) {
  ReadFileLines(file, table, counter);
}

void ReadLinesFromBytes(std::string_view bytes, std::span<std::string> table,
                        std::int8_t& counter) {
  ReadByteLines(bytes, table, counter);
}
void ReadLinesFromBytes(std::string_view bytes, std::span<std::string> table,
                        std::int32_t& counter) {
  ReadByteLines(bytes, table, counter);
}

bool ReadTextFileIntoTable(const std::string& path,
                           std::span<std::string> table, std::int8_t& counter) {
  return ReadTextFile(path, table, counter);
}
bool ReadTextFileIntoTable(const std::string& path,
                           std::span<std::string> table,
                           std::int32_t& counter) {
  return ReadTextFile(path, table, counter);
}

bool ReadDataFileIntoTable(const std::string& path,
                           std::span<std::string> table, std::int8_t& counter,
                           const LaterLine& laterLine) {
  return ReadTextFile(path, table, counter, Provenance::kRootOrMine, laterLine);
}
