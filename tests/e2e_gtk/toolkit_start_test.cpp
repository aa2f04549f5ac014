// The GTK toolkit's start on a display (run under xvfb-run, a process of its
// own): GDK's OpenGL probe stays off, so no GL driver is loaded once a window
// shows, and the environment the program's children get is as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/gtk/toolkit_state.h"
#include "platform/platform.h"

namespace {

std::string MappedFiles() {
  std::ifstream maps("/proc/self/maps");
  std::ostringstream text;
  text << maps.rdbuf();
  return text.str();
}

TEST(ToolkitStartTest, LoadsNoOpenGlDriverAndLeavesTheEnvironment) {
  g_unsetenv("GDK_GL");
  platform::StartToolkit();
  if (!platform::gtk::HaveDisplay()) GTEST_SKIP() << "no display";
  EXPECT_EQ(g_getenv("GDK_GL"), nullptr);
  platform::OpenWindow(1, "Quorvel", 300, 200, platform::WindowStyle::kNormal);
  platform::gtk::ShowNewWindows();
  // GDK probes OpenGL shortly after the first frame.
  const bool never = false;
  platform::gtk::RunMainLoopUntil(never, 1000);
  const std::string mapped = MappedFiles();
  for (const char* driver : {"libGLX", "libEGL", "_dri.so"}) {
    EXPECT_EQ(mapped.find(driver), std::string::npos) << driver;
  }
  platform::EndToolkit();
}

}  // namespace
