// The GTK toolkit on a display (run under xvfb-run): what a control's widget
// shows of the bytes the program set. That they read back unchanged is part
// of the contract every toolkit keeps (tests/toolkit).
#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/toolkit_state.h"
#include "platform/platform.h"

namespace {

using platform::ControlKind;

constexpr int kWindow = 1;
constexpr int kTextBox = 10;
constexpr int kButton = 11;

std::string TextBoxShows() {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(
      GTK_TEXT_VIEW(platform::gtk::FindControl(kTextBox)->inner));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string shown = text;
  g_free(text);
  return shown;
}

std::string ButtonShows() {
  GtkWidget* button = platform::gtk::FindControl(kButton)->inner;
  return gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(button))));
}

TEST(ControlTextTest, WidgetsShowTheBytesCleaned) {
  platform::StartToolkit();
  if (!platform::gtk::HaveDisplay()) GTEST_SKIP() << "no display";
  struct Case {
    std::string bytes;
    std::string textBoxShows;  // several lines
    std::string buttonShows;   // one line
  } cases[] = {
      {"invoice_\xE2\x80\xAE"
       "fdp.exe",
       "invoice_fdp.exe", "invoice_fdp.exe"},
      {"1.2\tfixes\nnew\x1B[0m\xE2\x80\x8B", "1.2\tfixes\nnew[0m",
       "1.2\tfixesnew[0m"},
      // Windows-1252: "ÿ", a C1 control, a line feed, "€".
      {"\xFF\x81\n\x80", "\xC3\xBF\n\xE2\x82\xAC", "\xC3\xBF\xE2\x82\xAC"},
  };
  platform::OpenWindow(kWindow, "Quorvel", 300, 200,
                       platform::WindowStyle::kNormal);
  // As created, and as set afterwards.
  const std::string& first = cases[0].bytes;
  platform::CreateControl(kWindow, kTextBox, ControlKind::kTextBox, 0, 0, 300,
                          100, first, false);
  platform::CreateControl(kWindow, kButton, ControlKind::kButton, 0, 100, 300,
                          30, first, false);
  EXPECT_EQ(TextBoxShows(), cases[0].textBoxShows);
  EXPECT_EQ(ButtonShows(), cases[0].buttonShows);
  for (const Case& c : cases) {
    platform::SetControlText(kTextBox, c.bytes);
    platform::SetControlText(kButton, c.bytes);
    EXPECT_EQ(TextBoxShows(), c.textBoxShows) << c.bytes;
    EXPECT_EQ(ButtonShows(), c.buttonShows) << c.bytes;
  }
  platform::EndToolkit();
}

}  // namespace
