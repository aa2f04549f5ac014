/*
 * Tests how LoadLanguageFile and LoadLocalVersionFile fill the global tables from text files found
 * relative to the working directory: language/<LanguageName>.txt and localversion.txt. Each
 * DataFiles test starts with ResetTables and English selected, because the tables are globals
 * shared across tests. The tests also check SharedLineCounter, which the expectations show is 0
 * after a language load and 4 after a version load. The last test loads the shipped language files
 * from the source tree and checks their line count, lengths and byte encoding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/language_file.h"
#include "data/local_version_file.h"
#include "data/tables.h"
#include "platform/platform.h"
#include "tests/support/test_environment.h"

namespace {

// Builds a relative path, so "German" becomes language/German.txt under whatever directory is
// current when the loader runs.
std::filesystem::path LanguagePath(const std::string& name) {
  return std::filesystem::path("language") / (name + ".txt");
}

class DataFiles : public ::testing::Test {
 protected:
  // Runs before every test in this fixture; without the reset, lines loaded by an earlier test
  // would stay in the global tables and break the emptiness checks.
  void SetUp() override {
    ResetTables();
    LanguageName = "English";
  }
  // The tests write and load files by relative paths, so their expectations assume this member
  // gives each test an empty working directory of its own.
  test_server::ScratchDirectory scratch_;
};

TEST_F(DataFiles, LanguageFileFillsTableAndCountsLines) {
  // Saved by an editor that starts UTF-8 files with a byte-order mark.
  test_server::WriteWholeFile(LanguagePath("German"),
                              "\xEF\xBB\xBF"
                              "Fehler\r\n\r\nZeile 2 \r\nletzte");
  // The file has a byte-order mark, CR LF endings, one empty line, a trailing blank and a last
  // line with no ending, so four lines are stored and slot 4 keeps its reset value.
  LanguageName = "German";
  LoadLanguageFile();
  EXPECT_EQ(LanguageTable[0], "Fehler");
  EXPECT_EQ(LanguageTable[1], "");
  EXPECT_EQ(LanguageTable[2], "Zeile 2 ");
  EXPECT_EQ(LanguageTable[3], "letzte");
  EXPECT_EQ(LanguageTable[4], "");
  EXPECT_EQ(LanguageLinesStored, 4);
  EXPECT_EQ(SharedLineCounter, 0);
}

TEST_F(DataFiles, MissingLanguageFileLeavesTableEmpty) {
  test_server::WriteWholeFile(LanguagePath("English"), "Error\n");
  // Only English.txt exists, and none of these names matches it exactly, so each load finds no
  // file and does not fall back to the English file.
  const std::string missing[] = {"german", "Deutsch", ""};
  for (const std::string& name : missing) {
    SCOPED_TRACE("language: " + name);
    ResetTables();
    LanguageName = name;
    LoadLanguageFile();
    EXPECT_EQ(LanguageLinesStored, 0);
    EXPECT_EQ(LanguageTable[0], "");
    EXPECT_EQ(SharedLineCounter, 0);
  }
}

// Eighty lines go in but only slots 0 to 50 exist, so the count stops at 51 and the last stored
// line is "text 50".
TEST_F(DataFiles, LanguageFileBeyond51LinesKeepsFirst51) {
  std::string bytes;
  for (int i = 0; i < 80; ++i) {
    bytes += "text " + std::to_string(i) + "\n";
  }
  test_server::WriteWholeFile(LanguagePath("English"), bytes);
  LoadLanguageFile();
  EXPECT_EQ(LanguageLinesStored, 51);
  EXPECT_EQ(LanguageTable[50], "text 50");
  EXPECT_EQ(SharedLineCounter, 0);
}

TEST_F(DataFiles, EmptyLanguageFileStoresNoLine) {
  test_server::WriteWholeFile(LanguagePath("English"), "");
  LoadLanguageFile();
  EXPECT_EQ(LanguageLinesStored, 0);
}

TEST_F(DataFiles, LocalVersionFileLoads) {
  test_server::WriteWholeFile(
      "localversion.txt",
      "\xEF\xBB\xBFMy Product\r\n101\r\nhttp://example.org/v.txt\r\n"
      "spare\r\nignored\r\n");
  // A return of 1 means the file was read; the fifth line has no slot among the four, so the
  // counter ends at 4.
  EXPECT_EQ(LoadLocalVersionFile(), 1);
  EXPECT_EQ(LocalVersionInfo[0], "My Product");
  EXPECT_EQ(LocalVersionInfo[1], "101");
  EXPECT_EQ(LocalVersionInfo[2], "http://example.org/v.txt");
  EXPECT_EQ(LocalVersionInfo[3], "spare");
  EXPECT_EQ(SharedLineCounter, 4);
}

// The language file leaves the shared counter at 0 for the local version file.
TEST_F(DataFiles, LocalVersionFileAfterLanguageFileStartsAtSlot0) {
  test_server::WriteWholeFile(LanguagePath("English"), "a\nb\nc\n");
  test_server::WriteWholeFile("localversion.txt", "Product\n101");
  // The language load runs first, so its leftover counter decides where the version lines start.
  LoadLanguageFile();
  EXPECT_EQ(LoadLocalVersionFile(), 1);
  EXPECT_EQ(LocalVersionInfo[0], "Product");
  EXPECT_EQ(LocalVersionInfo[1], "101");
}

TEST_F(DataFiles, LocalVersionFileMissingOrAFolderIsRefused) {
  // A missing file and a directory with the file's name both give 0, and nothing is stored.
  EXPECT_EQ(LoadLocalVersionFile(), 0);
  std::filesystem::create_directory("localversion.txt");
  EXPECT_EQ(LoadLocalVersionFile(), 0);
  EXPECT_EQ(LocalVersionInfo[0], "");
}

TEST_F(DataFiles, LanguageFileAsAFolderIsRefused) {
  std::filesystem::create_directories(LanguagePath("English"));
  LoadLanguageFile();
  EXPECT_EQ(LanguageLinesStored, 0);
}

// The shipped language files: every role filled, short enough for the
// window, and German in single bytes.
TEST(LanguagePack, ShippedFilesFitTheWindow) {
  // The working directory is restored before any ASSERT can return early, so a failure cannot
  // leave later tests running in the source tree.
  for (const std::string name : {"English", "German"}) {
    SCOPED_TRACE(name);
    ResetTables();
    LanguageName = name;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(QUORVEL_SOURCE_DIR);
    LoadLanguageFile();
    std::filesystem::current_path(previous);

    // ASSERT rather than EXPECT: the checks below index up to slot 50 and would mean nothing on a
    // short file.
    ASSERT_EQ(LanguageLinesStored, 51);
    for (int line = 0; line <= 50; ++line) {
      EXPECT_FALSE(LanguageTable[line].empty()) << "line " << line;
    }
    EXPECT_EQ(LanguageTable[42].back(), ' ');
    EXPECT_EQ(LanguageTable[43].back(), ' ');
    // The status line is one line of a 280-pixel caption.
    for (int line : {34, 35, 36, 37, 38, 39, 40, 41, 48}) {
      EXPECT_LE((LanguageTable[33] + " " + LanguageTable[line]).size(), 36u)
          << "line " << line;
    }
    // Info texts are lines of a 270-pixel box.
    for (int line = 6; line <= 32; ++line) {
      EXPECT_LE(LanguageTable[line].size(), 38u) << "line " << line;
    }
    for (int line : {49, 50}) {
      EXPECT_LE(LanguageTable[line].size(), 38u) << "line " << line;
    }
    for (const std::string& text : LanguageTable) {
      for (const char byte : text) {
        // No UTF-8 lead byte of a two-byte letter: the texts are Windows-1252.
        EXPECT_NE(static_cast<unsigned char>(byte), 0xC3) << text;
      }
    }
  }
  // After the loop the table still holds German, the last name loaded.
  EXPECT_NE(LanguageTable[47].find('\xDF'), std::string::npos);  // Schließen
}

}  // namespace
