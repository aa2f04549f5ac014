// Every language file in language/ laid out in the main window by the GTK
// toolkit, on a display (run under xvfb-run, from the source folder): each
// text a control shows must fit the control's fixed size in the toolkit's
// own font, in every state the window passes through: opening, each check
// step, each failed outcome and the result view with a change log. Every
// character must have a glyph, from the control's font or from the fonts
// fontconfig falls back on. The widest text of each control over all
// languages is printed at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gtk/control_painting.h"
#include "platform/gtk/display_text.h"
#include "platform/gtk/fonts.h"
#include "platform/gtk/toolkit_state.h"
#include "platform/platform.h"
#include "platform/shown_encoding.h"
#include "tests/support/language_walk.h"
#include "tests/support/test_environment.h"
#include "ui/language_texts.h"

namespace {

using platform::ControlKind;
using platform::gtk::ControlRecord;
using platform::gtk::DisplayText;
using platform::gtk::Lines;

// What a text needs and the room its control gives it, in pixels, and the
// characters no font had a glyph for.
struct Fit {
  int width, height;
  int roomWidth, roomHeight;
  int unknownGlyphs;
};

struct Measured {
  std::string language;
  std::string shown;  // as the widget shows it, UTF-8
  Fit fit;
};

// The widest text seen per control, over every language.
std::map<std::string, Measured>& Widest() {
  static std::map<std::string, Measured> widest;
  return widest;
}

std::vector<std::string> SplitAtLineFeeds(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream stream(bytes);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Lets GTK lay out and draw whatever changed.
void Settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Takes the layout.
Fit LayoutFit(PangoLayout* layout, int roomWidth, int roomHeight) {
  Fit fit{0, 0, roomWidth, roomHeight,
          pango_layout_get_unknown_glyphs_count(layout)};
  pango_layout_get_pixel_size(layout, &fit.width, &fit.height);
  g_object_unref(layout);
  return fit;
}

// The caption is a GTK label that ends in an ellipsis when cut: its natural
// size against the size the button allocates it.
Fit ButtonFit(const ControlRecord& record) {
  GtkWidget* caption = gtk_bin_get_child(GTK_BIN(record.inner));
  int minimum = 0;
  Fit fit{};
  gtk_widget_get_preferred_width(caption, &minimum, &fit.width);
  gtk_widget_get_preferred_height(caption, &minimum, &fit.height);
  fit.roomWidth = gtk_widget_get_allocated_width(caption);
  fit.roomHeight = gtk_widget_get_allocated_height(caption);
  fit.unknownGlyphs = pango_layout_get_unknown_glyphs_count(
      gtk_label_get_layout(GTK_LABEL(caption)));
  return fit;
}

// Measured as the painter lays the caption out: one line, between the
// indents on either side.
Fit GroupBoxFit(const ControlRecord& record) {
  PangoLayout* layout = platform::gtk::NewTextLayout(
      record.inner, record.font, DisplayText(record.text, Lines::kOne));
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  return LayoutFit(layout,
                   gtk_widget_get_allocated_width(record.inner) -
                       2 * platform::gtk::kCaptionIndent,
                   gtk_widget_get_allocated_height(record.inner));
}

// A label wraps what is too wide and cuts what is too tall: unwrapped, its
// text must fit inside the sunken edge.
Fit LabelFit(const ControlRecord& record) {
  int edge = record.sunkenBorder ? platform::gtk::kSunkenEdge : 0;
  PangoLayout* layout = platform::gtk::NewTextLayout(
      record.inner, record.font, DisplayText(record.text, Lines::kSeveral));
  return LayoutFit(layout,
                   gtk_widget_get_allocated_width(record.inner) - 2 * edge,
                   gtk_widget_get_allocated_height(record.inner) - 2 * edge);
}

// The text box does not wrap: a line too wide or too many lines bring a
// scroll bar. Its room is the view inside the box's border; its text is
// what the view holds, as laid out. GTK 3's text
// view gives each line the height of its own font, so a line in a fallback
// font with taller lines (CJK, Thai, Devanagari) takes more room than a
// line of the control's font.
Fit TextBoxFit(const ControlRecord& record) {
  GtkTextView* view = GTK_TEXT_VIEW(record.inner);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(gtk_text_view_get_buffer(view), &start, &end);
  gchar* shown = gtk_text_iter_get_text(&start, &end);
  PangoLayout* layout = gtk_widget_create_pango_layout(record.inner, shown);
  g_free(shown);
  Fit fit = LayoutFit(layout, gtk_widget_get_allocated_width(record.inner),
                      gtk_widget_get_allocated_height(record.inner));
  fit.width += gtk_text_view_get_left_margin(view) +
               gtk_text_view_get_right_margin(view);
  fit.height += gtk_text_view_get_top_margin(view) +
                gtk_text_view_get_bottom_margin(view);
  return fit;
}

Fit ControlFit(const ControlRecord& record) {
  switch (record.kind) {
    case ControlKind::kButton:
      return ButtonFit(record);
    case ControlKind::kGroupBox:
      return GroupBoxFit(record);
    case ControlKind::kTextBox:
      return TextBoxFit(record);
    default:
      return LabelFit(record);
  }
}

// The text box's own say: whether it shows a scroll bar for its text.
bool Scrolls(const ControlRecord& record) {
  GtkScrolledWindow* box = GTK_SCROLLED_WINDOW(record.outer);
  for (GtkAdjustment* bar : {gtk_scrolled_window_get_hadjustment(box),
                             gtk_scrolled_window_get_vadjustment(box)}) {
    if (gtk_adjustment_get_upper(bar) > gtk_adjustment_get_page_size(bar)) {
      return true;
    }
  }
  return false;
}

class LanguageFit : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { platform::StartToolkit(); }
  static void TearDownTestSuite() { platform::EndToolkit(); }

  void SetUp() override {
    if (!platform::gtk::HaveDisplay()) GTEST_SKIP() << "no display";
    language_walk::LoadLanguage(GetParam());
  }

  void TearDown() override { platform::CloseWindow(kMainWindow); }

  // Checks the control's current text against its room, and keeps it when
  // it is the widest of its control so far.
  void ExpectFits(int control, const char* name) {
    Settle();
    const ControlRecord* record = platform::gtk::FindControl(control);
    ASSERT_NE(record, nullptr) << name;
    Fit fit = ControlFit(*record);
    std::string shown = DisplayText(record->text, Lines::kSeveral);
    EXPECT_LE(fit.width, fit.roomWidth) << name << " too narrow for\n" << shown;
    EXPECT_LE(fit.height, fit.roomHeight) << name << " too low for\n" << shown;
    EXPECT_EQ(fit.unknownGlyphs, 0) << name << " lacks glyphs for\n" << shown;
    if (record->kind == ControlKind::kTextBox) {
      EXPECT_EQ(Scrolls(*record),
                fit.width > fit.roomWidth || fit.height > fit.roomHeight)
          << name << ": the measure disagrees with the box about\n"
          << shown;
    }
    Measured& widest = Widest()[name];
    if (widest.language.empty() || fit.width > widest.fit.width) {
      widest = {GetParam(), shown, fit};
    }
  }
};

TEST_P(LanguageFit, EveryTextFitsItsControlInEveryState) {
  language_walk::WalkEveryState(
      [] { platform::gtk::ShowNewWindows(); },
      [this](int control, const char* name) { ExpectFits(control, name); });
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFit,
                         testing::ValuesIn(language_walk::LanguageNames()),
                         language_walk::TestName);

// A file is UTF-8 (without a byte-order mark, which would become part of
// line 0) or, as the older files are, Windows-1252 with no line that reads
// as UTF-8 (Windows would show such a line as UTF-8, in a window otherwise
// in the code page). Either way it keeps English.txt's lines and line ends,
// so that every text keeps its number.
class LanguageFile : public testing::TestWithParam<std::string> {};

// The last line of an info text, which a translation that says the text
// in one line fewer leaves empty.
bool EndsAnInfoText(int line) {
  const int outcomeLine = line - kFirstOutcomeLine;
  return line == kUpdateFoundInfoLine + 3 ||
         (outcomeLine >= 0 && outcomeLine < 3 * (kLastOutcome + 1) &&
          outcomeLine % 3 == 2);
}

TEST_P(LanguageFile, IsUtf8OrWindows1252InTheLinesOfEnglish) {
  const std::string english =
      test_server::ReadWholeFile("language/English.txt");
  const std::string bytes =
      test_server::ReadWholeFile("language/" + GetParam() + ".txt");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
            std::count(english.begin(), english.end(), '\n'));
  EXPECT_EQ(bytes.find('\r'), english.find('\r'));
  EXPECT_EQ(bytes.back(), english.back());
  const bool utf8 = platform::ShowsAsUtf8(bytes);
  EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte-order mark";
  const std::vector<std::string> lines = SplitAtLineFeeds(bytes);
  const std::vector<std::string> englishLines = SplitAtLineFeeds(english);
  for (std::size_t n = 0; n < lines.size() && n < englishLines.size(); ++n) {
    const std::string& line = lines[n];
    if (!(line.empty() && EndsAnInfoText(static_cast<int>(n)))) {
      EXPECT_EQ(line.empty(), englishLines[n].empty()) << "line " << n;
    }
    // A blank that ends a version label's line parts it from the number.
    EXPECT_EQ(
        line.size() - line.find_last_not_of(' ') - 1,
        englishLines[n].size() - englishLines[n].find_last_not_of(' ') - 1)
        << "trailing blanks of line " << n;
    for (unsigned char byte : line) {
      // Controls, and in Windows-1252 the five bytes it leaves undefined.
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F &&
                  (utf8 || (byte != 0x81 && byte != 0x8D && byte != 0x8F &&
                            byte != 0x90 && byte != 0x9D)))
          << "line " << n << " byte " << int{byte};
    }
    if (!utf8) {
      EXPECT_FALSE(platform::ShowsAsUtf8(line)) << "line " << n << " is UTF-8";
    }
  }
  // Equal captions would keep the button from ever turning into the
  // download button.
  EXPECT_NE(lines.at(kCheckCaptionLine), lines.at(kDownloadCaptionLine));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFile,
                         testing::ValuesIn(language_walk::LanguageNames()),
                         language_walk::TestName);

// The figures: per control, the widest text and the room it had.
class WidestReport : public testing::Environment {
 public:
  void TearDown() override {
    for (const auto& [control, widest] : Widest()) {
      std::string lines = widest.shown;
      std::replace(lines.begin(), lines.end(), '\n', '|');
      std::printf("%-22s %3d of %3d px wide, %2d of %2d px high: %s \"%s\"\n",
                  control.c_str(), widest.fit.width, widest.fit.roomWidth,
                  widest.fit.height, widest.fit.roomHeight,
                  widest.language.c_str(), lines.c_str());
    }
  }
};

const testing::Environment* const kWidestReport =
    testing::AddGlobalTestEnvironment(new WidestReport);

}  // namespace
