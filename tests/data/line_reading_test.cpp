/*
 * Specifies the line-splitting rule shared by ReadLinesFromBytes, ReadLinesIntoTable for an open
 * file and ReadTextFileIntoTable for a path. One table of cases runs through both the byte and the
 * file readers, and both must give the same lines. The cases show LF, CR, CR LF and NUL each
 * ending a line, with CR LF counting once; a byte-order mark is skipped only at the very start;
 * and lines are cut at 4,096 bytes, with the rest dropped up to the next ending. Storing starts at
 * the counter's slot and stops at the table's end or at the counter type's largest value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/text_lines.h"
#include "platform/platform.h"
#include "tests/support/test_environment.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// One example: the name shown on failure, the file's bytes and the lines expected from them.
struct SplitCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

// Cases with a NUL use the s suffix; a plain literal would end at the NUL and lose every byte
// after it.
const SplitCase kSplitCases[] = {
    {"empty file", "", {}},
    {"LF", "a\nb\n", {"a", "b"}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"lone CR", "a\rb\r", {"a", "b"}},
    {"LF CR ends two lines", "a\n\rb", {"a", "", "b"}},
    {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
    {"CR LF LF", "a\r\n\nb", {"a", "", "b"}},
    {"no final ending", "a\nb", {"a", "b"}},
    {"CR as the last byte", "a\r", {"a"}},
    {"a single LF", "\n", {""}},
    {"a single CR LF", "\r\n", {""}},
    {"two empty lines", "\n\n", {"", ""}},
    {"NUL ends a line", "a\0b"s, {"a", "b"}},
    {"NUL as the last byte", "a\0"s, {"a"}},
    {"CR then NUL", "a\r\0b"s, {"a", "", "b"}},
    {"byte-order mark skipped", "\xEF\xBB\xBFName\r\n101", {"Name", "101"}},
    {"byte-order mark alone", "\xEF\xBB\xBF", {}},
    {"byte-order mark, then a line end", "\xEF\xBB\xBF\r\n", {""}},
    {"second mark kept", "\xEF\xBB\xBF\xEF\xBB\xBFName", {"\xEF\xBB\xBFName"}},
    {"mark after the start kept", "a\n\xEF\xBB\xBF\n", {"a", "\xEF\xBB\xBF"}},
    {"mark after a stray first byte kept",
     "\xEF\xEF\xBB\xBF\n",
     {"\xEF\xEF\xBB\xBF"}},
    {"partial mark kept", "\xEF\xBBName", {"\xEF\xBBName"}},
    {"partial mark ended by a line end", "\xEF\xBB\nx", {"\xEF\xBB", "x"}},
    {"partial mark ended by NUL", "\xEF\0"s, {"\xEF"}},
    {"partial mark at the end of the file", "\xEF\xBB", {"\xEF\xBB"}},
    {"line of 4,095 bytes kept",
     std::string(4095, 'a') + "\n",
     {std::string(4095, 'a')}},
    {"line of 4,096 bytes kept",
     std::string(4096, 'a') + "\n",
     {std::string(4096, 'a')}},
    {"line of 4,097 bytes keeps 4,096",
     std::string(4096, 'a') + "z\nb",
     {std::string(4096, 'a'), "b"}},
    {"cut line's rest dropped up to its CR LF",
     std::string(4096, 'a') + std::string(5000, 'z') + "\r\n\nb",
     {std::string(4096, 'a'), "", "b"}},
    {"mark does not count towards the 4,096",
     "\xEF\xBB\xBF" + std::string(4096, 'a') + "z",
     {std::string(4096, 'a')}},
    {"last line without ending cut",
     std::string(4100, 'a'),
     {std::string(4096, 'a')}},
    {"blanks and tabs kept", " a \t\n\tb ", {" a \t", "\tb "}},
    {"high bytes kept", "\xE4\xFF\x80\n", {"\xE4\xFF\x80"}},
};

// Only the first count slots are compared, count being the counter after reading, so slots never
// filled are not checked.
Lines StoredLines(const std::array<std::string, 51>& table, int count) {
  return Lines(table.begin(), table.begin() + count);
}

TEST(LineReading, SplitsBytesByTheRule) {
  for (const SplitCase& example : kSplitCases) {
    SCOPED_TRACE(example.name);
    std::array<std::string, 51> table;
    // This test uses an 8-bit counter and the file test a 32-bit one; the readers accept both
    // widths.
    std::int8_t counter = 0;
    ReadLinesFromBytes(example.bytes, table, counter);
    EXPECT_EQ(StoredLines(table, counter), example.lines);
  }
}

TEST(LineReading, FileGivesTheSameLinesAsBytes) {
  test_server::ScratchDirectory scratch;
  for (const SplitCase& example : kSplitCases) {
    SCOPED_TRACE(example.name);
    test_server::WriteWholeFile("lines.txt", example.bytes);
    platform::File* file = platform::OpenFileForReading("lines.txt");
    ASSERT_NE(file, nullptr);
    std::array<std::string, 51> table;
    std::int32_t counter = 0;
    ReadLinesIntoTable(file, table, counter);
    // The file reader consumes the whole file even when the table or the line cut drops bytes.
    EXPECT_TRUE(platform::AtEndOfFile(file));
    platform::CloseFile(file);
    EXPECT_EQ(StoredLines(table, counter), example.lines);
  }
}

// A CR LF split across two reads of the file, and lines longer than a read.
TEST(LineReading, LongLinesAcrossReadsAreCut) {
  test_server::ScratchDirectory scratch;
  // The first line is cut from 8,191 to 4,096 bytes and the 100,000-byte line also keeps 4,096, so
  // three lines fill three of the four slots.
  test_server::WriteWholeFile("long.txt", std::string(8191, 'y') + "\r\n" +
                                              std::string(100000, 'x') + "\nb");
  std::array<std::string, 4> table;
  std::int32_t counter = 0;
  ASSERT_TRUE(ReadTextFileIntoTable("long.txt", table, counter));
  ASSERT_EQ(counter, 3);
  EXPECT_EQ(table[0], std::string(4096, 'y'));
  EXPECT_EQ(table[1], std::string(4096, 'x'));
  EXPECT_EQ(table[2], "b");
}

std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += "line" + std::to_string(i) + "\n";
  }
  return bytes;
}

// Lines beyond the table or beyond the counter's range are read and dropped:
// nothing lands outside the table and the count equals the lines stored.
TEST(LineReading, DropsLinesBeyondTableOrCounter) {
  struct OverflowCase {
    const char* name;
    int slots;
    int lines;
    int stored;
  };
  // With an 8-bit counter, storing stops at 127 lines even though the change-log table has 201
  // slots.
  const OverflowCase cases[] = {
      {"language table", 51, 60, 51},
      {"change log stops at 127", 201, 300, 127},
      {"version table", 4, 10, 4},
  };
  for (const OverflowCase& example : cases) {
    SCOPED_TRACE(example.name);
    // One extra slot past the span holds a marker, so any write beyond the span's end would show
    // up.
    std::vector<std::string> table(static_cast<std::size_t>(example.slots) + 1,
                                   "untouched");
    std::span<std::string> slots(table.data(),
                                 static_cast<std::size_t>(example.slots));
    std::int8_t counter = 0;
    ReadLinesFromBytes(NumberedLines(example.lines), slots, counter);
    EXPECT_EQ(counter, example.stored);
    // The last stored slot holds the line numbered one less than the count, for example "line126"
    // in slot 126 for the change log.
    EXPECT_EQ(table[static_cast<std::size_t>(example.stored) - 1],
              "line" + std::to_string(example.stored - 1));
    EXPECT_EQ(table[static_cast<std::size_t>(example.stored)], "untouched");
    EXPECT_EQ(table.back(), "untouched");
  }
}

TEST(LineReading, CounterAtItsLimitOrNegativeStoresNothing) {
  std::array<std::string, 201> table;
  // An 8-bit counter already at 127 cannot count higher, so nothing is stored; a negative counter
  // stores nothing either, and both stay unchanged.
  std::int8_t full = 127;
  ReadLinesFromBytes("a\nb\n", table, full);
  EXPECT_EQ(full, 127);
  std::int8_t negative = -1;
  ReadLinesFromBytes("a\nb\n", table, negative);
  EXPECT_EQ(negative, -1);
  for (const std::string& slot : table) {
    EXPECT_EQ(slot, "");
  }
}

// Slots no line reaches keep what they held; the counter names the first slot.
TEST(LineReading, FillsFromTheCounterAndKeepsLaterSlots) {
  std::array<std::string, 4> table = {"old0", "old1", "old2", "old3"};
  std::int32_t counter = 1;
  // Starting at slot 1, the two lines fill slots 1 and 2 and the counter ends at 3; slots 0 and 3
  // keep their old text.
  ReadLinesFromBytes("new1\nnew2", table, counter);
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(table,
            (std::array<std::string, 4>{"old0", "new1", "new2", "old3"}));
}

TEST(LineReading, NoFileReadsNothing) {
  std::array<std::string, 4> table;
  std::int32_t counter = 0;
  // A null file stores nothing and leaves the counter at 0; a missing path gives false with the
  // counter still at 0.
  ReadLinesIntoTable(nullptr, table, counter);
  EXPECT_EQ(counter, 0);
  EXPECT_FALSE(ReadTextFileIntoTable("no such file.txt", table, counter));
  EXPECT_EQ(counter, 0);
}

}  // namespace
