// The parts of the GTK toolkit that need no display: texts shown as UTF-8,
// the font pixel height rule, and starting programs.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/gtk/display_text.h"
#include "platform/gtk/fonts.h"
#include "platform/platform.h"
#include "tests/support/test_environment.h"

namespace {

using platform::gtk::DisplayText;
using platform::gtk::Lines;

TEST(DisplayTextTest, ValidUtf8StaysAndAnythingElseIsWindows1252) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"Check now", "Check now"},
      {"Schlie\xC3\x9F"
       "en",
       "Schlie\xC3\x9F"
       "en"},  // already UTF-8
      {"Schlie\xDF"
       "en",
       "Schlie\xC3\x9F"
       "en"},  // Windows-1252 ß
      {"\x84Jetzt\x93", "\xE2\x80\x9EJetzt\xE2\x80\x9C"},
      {"\x80 5", "\xE2\x82\xAC 5"},
      // One invalid byte makes the whole text Windows-1252.
      {"\xC3\xA4 \xE4", "\xC3\x83\xC2\xA4 \xC3\xA4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayText(c.bytes, Lines::kSeveral), c.shown) << c.bytes;
  }
}

// What would change how the rest reads without showing itself is dropped
// (the rule's own table is in visible_text_test.cpp); the \xFF in a row makes
// it Windows-1252 (shown as "ÿ", "\xC3\xBF").
TEST(DisplayTextTest, DropsInvisibleControlsInEitherEncoding) {
  struct Case {
    std::string bytes;
    Lines lines;
    std::string shown;
  } cases[] = {
      // A right-to-left override would show this as "invoice_exe.pdf".
      {"invoice_\xE2\x80\xAE"
       "fdp.exe",
       Lines::kOne, "invoice_fdp.exe"},
      // A line separator, a soft hyphen, a tag letter and a Hangul filler.
      {"a\xE2\x80\xA8"
       "b\xC2\xAD"
       "c\xF3\xA0\x81\xA5"
       "d\xE3\x85\xA4"
       "e",
       Lines::kSeveral, "abcde"},
      {"1.2\tfixes\nnew", Lines::kSeveral, "1.2\tfixes\nnew"},
      {"1.2\tfixes\nnew", Lines::kOne, "1.2\tfixesnew"},
      // Windows-1252: 0x80 to 0x9F are mostly printable and stay; the five
      // undefined bytes are C1 controls once read and go, as do C0 controls.
      {"\xFF\x80\x81\x82\x8D\x85\x8F\x90\x93\x9D\x9F", Lines::kOne,
       "\xC3\xBF\xE2\x82\xAC\xE2\x80\x9A\xE2\x80\xA6\xE2\x80\x9C"
       "\xC5\xB8"},
      {"\xFF\x1B[0m\x7F\t\n.", Lines::kSeveral, "\xC3\xBF[0m\t\n."},
      {"\xFF\n.", Lines::kOne, "\xC3\xBF."},
      // Windows-1252 cannot hold a bidirectional control: these bytes are the
      // three letters "â€®", not an override.
      {"\xFF\xE2\x80\xAE", Lines::kOne, "\xC3\xBF\xC3\xA2\xE2\x82\xAC\xC2\xAE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayText(c.bytes, c.lines), c.shown) << c.bytes;
  }
}

TEST(FontTest, CharacterHeightIsPointsTimesDpiOver72) {
  // Without a display the resolution is the usual 96 dots per inch.
  struct Case {
    int points;
    bool bold;
    bool underline;
    int pixels;
  } cases[] = {{12, true, false, 16},
               {7, true, false, 9},
               {15, true, true, 20},
               {8, false, false, 11}};
  for (const Case& c : cases) {
    platform::Font* font = platform::CreateFontObject(
        {"Font", "Arial", c.points, c.bold, c.underline});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(pango_font_description_get_size(font->description),
              c.pixels * PANGO_SCALE);
    EXPECT_TRUE(pango_font_description_get_size_is_absolute(font->description));
    EXPECT_EQ(pango_font_description_get_weight(font->description),
              c.bold ? 700 : 400);
    EXPECT_EQ(font->underline, c.underline);
    platform::ReleaseFont(font);
  }
  EXPECT_EQ(platform::CreateFontObject({"Font", "Arial", 0, false, false}),
            nullptr);
}

class StartProgramTest : public testing::Test {
 protected:
  void SetUp() override { folder_ = test_server::NewTestFolder(); }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A program that leaves a mark, so that its start can be seen.
  std::string Program(const std::string& name) {
    std::filesystem::path program = folder_ / name;
    std::ofstream(program) << "#!/bin/sh\ntouch \"" << Mark() << "\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program.string();
  }
  std::string Mark() const { return (folder_ / "started").string(); }
  bool Started() const {
    for (int i = 0; i < 100 && !std::filesystem::exists(Mark()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::filesystem::exists(Mark());
  }

  std::filesystem::path folder_;
};

TEST_F(StartProgramTest, StartsTheProgramOfAQuotedCommandLine) {
  std::string program = Program("an update.sh");
  EXPECT_TRUE(platform::StartProgram("\"" + program + "\""));
  EXPECT_TRUE(Started());
}

TEST_F(StartProgramTest, RefusesWhatIsNoProgram) {
  std::ofstream(folder_ / "notes.txt") << "not a program\n";
  // Quotes around a named string: "\"" + a temporary trips GCC 12's false
  // -Wrestrict in optimised builds.
  const auto quoted = [](const std::string& text) {
    return "\"" + text + "\"";
  };
  for (const std::string& commandLine :
       {quoted("http://127.0.0.1:9/release.zip"),
        quoted((folder_ / "notes.txt").string()), quoted(folder_.string()),
        quoted(""), std::string("")}) {
    EXPECT_FALSE(platform::StartProgram(commandLine)) << commandLine;
  }
}

// A web address reaches the desktop's opener as its one argument, as it
// stands and through no shell; without xdg-open, gio open takes it. Any
// other text goes nowhere.
TEST_F(StartProgramTest, WebAddressesGoToTheOpenerAsOneArgument) {
  const std::string address = "https://x.example/a b;touch$IFS'x'`id`\"";
  // An opener that writes its arguments, one a line, then the mark.
  const auto opener = [&](const std::string& folder, const std::string& name) {
    std::filesystem::create_directory(folder_ / folder);
    std::filesystem::path program = folder_ / folder / name;
    std::ofstream(program)
        << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > \"" << Mark()
        << ".part\"\nmv \"" << Mark() << ".part\" \"" << Mark() << "\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return (folder_ / folder).string();
  };
  const auto marked = [&] {
    std::ifstream mark(Mark());
    std::string text((std::istreambuf_iterator<char>(mark)),
                     std::istreambuf_iterator<char>());
    std::filesystem::remove(Mark());
    return text;
  };
  const std::string path = g_getenv("PATH");
  g_setenv("PATH", opener("xdg", "xdg-open").c_str(), true);
  EXPECT_FALSE(platform::OpenWebAddress("/usr/bin/id"));
  EXPECT_FALSE(platform::OpenWebAddress("file:///etc/passwd"));
  EXPECT_TRUE(platform::OpenWebAddress(address));
  EXPECT_TRUE(Started());
  EXPECT_EQ(marked(), address + "\n");
  g_setenv("PATH", opener("gio", "gio").c_str(), true);
  EXPECT_TRUE(platform::OpenWebAddress(address));
  EXPECT_TRUE(Started());
  EXPECT_EQ(marked(), "open\n" + address + "\n");
  g_setenv("PATH", path.c_str(), true);
}

}  // namespace
