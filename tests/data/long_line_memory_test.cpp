// A line of any length costs the reader no more memory than the bytes it
// keeps: the rest of a long line is read and dropped, never held.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "data/text_lines.h"
#include "tests/hardening/allocation_meter.h"
#include "tests/support/test_environment.h"

namespace {

TEST(LongLineMemory, TenMebibyteLineIsNotHeld) {
  test_server::ScratchDirectory scratch;
  test_server::WriteWholeFile("huge.txt",
                              std::string(10 * 1024 * 1024, 'x') + "\r\nlast");
  std::array<std::string, 4> table;
  std::int32_t counter = 0;
  StartAllocationMeter();
  const bool read = ReadTextFileIntoTable("huge.txt", table, counter);
  const std::size_t peak = StopAllocationMeter();
  ASSERT_TRUE(read);
  ASSERT_EQ(counter, 2);
  EXPECT_EQ(table[0], std::string(4096, 'x'));
  EXPECT_EQ(table[1], "last");
  // The kept line and the file's read buffer; the line itself is 10 MiB.
  EXPECT_LT(peak, 64u * 1024u);
}

}  // namespace
