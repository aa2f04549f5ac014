/*
 * Tests the platform file layer through its free functions: byte-by-byte reading that returns -1
 * at the end, the end-of-file check, creating files that never replace existing entries, and
 * unnamed files that vanish when closed unless given a free name first. Each test runs in its own
 * scratch directory, so a listing of "." shows only what the test made. The move test chains the
 * calls in the order the code needs: create unnamed, write, name, move over the target, then
 * close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/test_environment.h"

namespace {

class FileServices : public ::testing::Test {
 protected:
  test_server::ScratchDirectory scratch_;
};

// Reads until ReadFileByte returns a negative value; bytes come back as 0 to 255 in an int, so a
// 0xFF byte is never mistaken for the end.
std::string ReadAll(platform::File* file) {
  std::string bytes;
  for (int byte = platform::ReadFileByte(file); byte >= 0;
       byte = platform::ReadFileByte(file)) {
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

TEST_F(FileServices, WrittenBytesReadBackExactly) {
  std::string bytes;
  // Cycles through all 256 byte values, 78 full rounds plus 32 bytes, so zero bytes and high bytes
  // must both survive the round trip.
  for (int i = 0; i < 20000; ++i) {
    bytes += static_cast<char>(i % 256);
  }
  platform::File* out = platform::CreateNewFile("data.bin");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(platform::WriteFileBytes(out, bytes.data(), bytes.size()));
  platform::CloseFile(out);

  platform::File* in = platform::OpenFileForReading("data.bin");
  ASSERT_NE(in, nullptr);
  // Before any read the file is not at its end; after the last byte it is, and one more read gives
  // -1.
  EXPECT_FALSE(platform::AtEndOfFile(in));
  EXPECT_EQ(ReadAll(in), bytes);
  EXPECT_TRUE(platform::AtEndOfFile(in));
  EXPECT_EQ(platform::ReadFileByte(in), -1);
  platform::CloseFile(in);
}

TEST_F(FileServices, EmptyFileIsAtItsEnd) {
  test_server::WriteWholeFile("empty.txt", "");
  platform::File* in = platform::OpenFileForReading("empty.txt");
  ASSERT_NE(in, nullptr);
  EXPECT_TRUE(platform::AtEndOfFile(in));
  platform::CloseFile(in);
  // Closing a null file is expected to do nothing.
  platform::CloseFile(nullptr);
}

TEST_F(FileServices, OpenRefusesWhatIsNoFile) {
  std::filesystem::create_directory("folder");
  EXPECT_EQ(platform::OpenFileForReading("missing.txt"), nullptr);
  EXPECT_EQ(platform::OpenFileForReading("folder"), nullptr);
  // An empty path is refused like a missing one.
  EXPECT_EQ(platform::OpenFileForReading(""), nullptr);
}

TEST_F(FileServices, CreateNewFileNeverReplaces) {
  test_server::WriteWholeFile("taken.txt", "keep me");
  std::filesystem::create_directory("folder");
  EXPECT_EQ(platform::CreateNewFile("taken.txt"), nullptr);
  EXPECT_EQ(platform::CreateNewFile("folder"), nullptr);
  // A path whose parent folder does not exist is refused, not created.
  EXPECT_EQ(platform::CreateNewFile("no folder/file.txt"), nullptr);
  EXPECT_EQ(test_server::ReadWholeFile("taken.txt"), "keep me");
}

TEST_F(FileServices, MoveReplacesAndDeleteRemoves) {
  test_server::WriteWholeFile("old.txt", "old");
  platform::File* file = platform::CreateUnnamedFile(".");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(file, "new", 3));
  ASSERT_TRUE(platform::NameUnnamedFile(file, "new.txt"));
  // The unnamed file is named new.txt first and then moved over old.txt while still open, so
  // new.txt no longer exists afterwards.
  EXPECT_TRUE(platform::MoveFileIntoPlace(file, "new.txt", "old.txt"));
  platform::CloseFile(file);
  EXPECT_EQ(test_server::ReadWholeFile("old.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists("new.txt"));

  EXPECT_TRUE(platform::DeleteFileAt("old.txt"));
  EXPECT_FALSE(std::filesystem::exists("old.txt"));
  // Deleting a file that is already absent still reports success.
  EXPECT_TRUE(platform::DeleteFileAt("old.txt"));  // already gone
}

// What the folder holds, by name.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST_F(FileServices, UnnamedFileIsKeptOnceNamed) {
  platform::File* file = platform::CreateUnnamedFile(".");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(file, "whole", 5));
  ASSERT_TRUE(platform::NameUnnamedFile(file, "named.bin"));
  // Named, it stays open for writing.
  EXPECT_TRUE(platform::WriteFileBytes(file, " body", 5));
  platform::CloseFile(file);
  EXPECT_EQ(test_server::ReadWholeFile("named.bin"), "whole body");
  // The listing holds only the given name, so no temporary entry stays behind in the folder.
  EXPECT_EQ(Listing("."), std::vector<std::string>{"named.bin"});
}

TEST_F(FileServices, UnnamedFileClosedLeavesNothing) {
  platform::File* file = platform::CreateUnnamedFile(".");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(file, "dropped", 7));
  platform::CloseFile(file);
  EXPECT_TRUE(Listing(".").empty());
  // A folder that does not exist gives no file.
  EXPECT_EQ(platform::CreateUnnamedFile("no folder"), nullptr);
}

TEST_F(FileServices, NamingNeverReplacesAndTheFileWaitsForAnotherName) {
  test_server::WriteWholeFile("taken.txt", "keep me");
  std::filesystem::create_directory("folder");
  platform::File* file = platform::CreateUnnamedFile(".");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::WriteFileBytes(file, "new", 3));
  for (const char* taken : {"taken.txt", "folder", "no folder/file.txt"}) {
    // Each refusal, whether the name is taken by a file, by a folder or lies in a missing folder,
    // leaves the file unnamed and the existing entries unchanged.
    EXPECT_FALSE(platform::NameUnnamedFile(file, taken)) << taken;
  }
  EXPECT_EQ(test_server::ReadWholeFile("taken.txt"), "keep me");
  // Still unnamed after the refusals: closed now, it would leave nothing;
  // given a free name, it is kept whole.
  ASSERT_TRUE(platform::NameUnnamedFile(file, "free.txt"));
  platform::CloseFile(file);
  EXPECT_EQ(test_server::ReadWholeFile("free.txt"), "new");
  EXPECT_EQ(test_server::ReadWholeFile("taken.txt"), "keep me");

  // An empty unnamed file whose naming fails leaves nothing once closed, so only the three entries
  // made before remain.
  platform::File* dropped = platform::CreateUnnamedFile(".");
  ASSERT_NE(dropped, nullptr);
  EXPECT_FALSE(platform::NameUnnamedFile(dropped, "taken.txt"));
  platform::CloseFile(dropped);
  std::vector<std::string> left = Listing(".");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"folder", "free.txt", "taken.txt"}));
}

}  // namespace
