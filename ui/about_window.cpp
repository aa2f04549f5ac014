/*
 * Shows an information window that holds a description, credits, a website button and a close
 * button, and keeps the main window blocked while it is open. RunAboutWindow opens the window,
 * lowers the main window from topmost and disables it, and builds the controls from the layout
 * table. It then waits until one of the two buttons is pressed. Closing the window restores the
 * main window's topmost flag and re-enables it, in reverse order of the opening steps.
 */
#include "ui/about_window.h"

#include <cstdint>

#include "ui/colours.h"
#include "ui/control_layout.h"
#include "ui/credits.h"
#include "ui/start_or_open.h"
#include "ui/window_numbers.h"
#include "ui/window_resources.h"

namespace {

using platform::ControlKind;

constexpr char kAboutWindowTitle[] = "INFORMATION";
constexpr int kAboutWindowWidth = 280;
// The layout fits within 280 by 246: the title label spans the full 280, and the buttons at y 218
// with height 24 end at 242.
constexpr int kAboutWindowHeight = 246;

// These are functions, not constants, because each layout row takes a text-producing function;
// rows without text use nullptr.
std::string Title() { return "Quorvel:"; }
std::string AboutHeading() { return "About:"; }
std::string CreditsHeading() { return "Developing, Programing:"; }
std::string Description() {
  return "Quorvel is an easy solution to check for new versions of software. "
         "You can use it for your software for free to keep your users up to "
         "date.";
}
std::string Credits() {
  // Three lines joined by line feeds; the label's 45-pixel height holds them.
  return std::string(kAuthorName) + "\nEmail:" + kContactEmail +
         "\nWebsite:" + kWebsiteHost;
}
std::string WebsiteCaption() { return "WEBSITE"; }
std::string CloseCaption() { return "CLOSE"; }

// In creation order: the headings and texts after the frame they lie in.
// clang-format off
const ControlLayout kAboutWindowLayout[] = {
    // number, kind, x, y, width, height, sunken border, font,
    //   text colour, fill colour, text (, picture)
    {kAboutTitle,       ControlKind::kLabel,    0,   5, 280,  30, true,  &AboutTitleFont,
     kTitleTextColour, kTitleFillColour, Title},
    {kAboutFrame,       ControlKind::kFrame,    5,  35, 270, 176, false, nullptr,
     {}, {}, nullptr},
    {kAboutHeading,     ControlKind::kLabel,   10,  45, 260,  18, false, &TitleFont,
     kHeadingTextColour, kHeadingFillColour, AboutHeading},
    {kCreditsHeading,   ControlKind::kLabel,   10, 136, 260,  18, false, &TitleFont,
     kHeadingTextColour, kHeadingFillColour, CreditsHeading},
    {kAboutText,        ControlKind::kLabel,   45,  67, 190,  54, false, nullptr,
     kAboutTextColour, kAboutTextFillColour, Description},
    {kCreditsText,      ControlKind::kLabel,   45, 158, 190,  45, false, nullptr,
     kAboutTextColour, kAboutTextFillColour, Credits},
    {kWebsiteButton,    ControlKind::kButton,  10, 218,  80,  24, false, nullptr,
     {}, {}, WebsiteCaption},
    {kAboutCloseButton, ControlKind::kButton, 190, 218,  80,  24, false, nullptr,
     {}, {}, CloseCaption},
};
// clang-format on

void OpenAboutWindow() {
  // Opened with tool style before any controls exist; the controls are created into it after
  // centring.
  platform::OpenWindow(kAboutWindow, kAboutWindowTitle, kAboutWindowWidth,
                       kAboutWindowHeight, platform::WindowStyle::kTool);
  platform::CentreWindow(kAboutWindow);
  // The main window gives up topmost before this window takes it, so this window ends up above it.
  platform::SetWindowTopmost(kMainWindow, false);
  platform::SetWindowTopmost(kAboutWindow, true);
  // With the main window disabled, clicks can only reach this window until RunAboutWindow
  // re-enables it.
  platform::EnableWindow(kMainWindow, false);
  for (const ControlLayout& layout : kAboutWindowLayout) {
    CreateLaidOutControl(kAboutWindow, layout);
  }
}

// Only the two buttons end it: close requests and all else are ignored.
void RunAboutEventLoop() {
  std::uint8_t quit = 0;
  while (quit != 1) {
    platform::Event event = platform::WaitForEvent();
    // Skips non-control events, which includes the title bar's close request.
    if (event.kind != platform::EventKind::kControl) continue;
    if (event.number == kWebsiteButton) {
      // The website button opens the address and also closes the window.
      OpenWebAddress(WebsiteAddress());
      quit = 1;
    } else if (event.number == kAboutCloseButton) {
      quit = 1;
    }
  }
}

}  // namespace

void RunAboutWindow() {
  OpenAboutWindow();
  RunAboutEventLoop();
  // Closes this window first, then gives the main window back its topmost flag and input.
  platform::CloseWindow(kAboutWindow);
  platform::SetWindowTopmost(kMainWindow, true);
  platform::EnableWindow(kMainWindow, true);
}
