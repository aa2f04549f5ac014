// quorvel-window-start LABEL RUNS PROGRAM... -- BARE... [-- SAME-CONTROLS...]:
// how long after its start a program's window is on screen, beside a bare
// window of the same client size and, when given, a bare window holding the
// same controls, under the X display in DISPLAY (Xvfb, no window manager).
//
// The bench is itself an X client. Before it starts a program it asks the
// server for the creation and mapping of every top-level window
// (SubstructureNotify on the root), and tracks each new top-level's drawing
// with the DAMAGE extension. The window is the first top-level mapped at
// least the client size; its times, from just before the process is
// spawned:
//   - first frame: the first drawing into it once mapped;
//   - complete: the last drawing before it stays unchanged for kQuietMs;
//   - processor time: user and system time of the process until it is
//     killed, which it spends by then on its start-up (it idles once the
//     window is complete), and which, unlike the times above, hardly depends
//     on what else the machine does.
// Both GTK and Wine draw a top-level and everything in it into that one X
// window, so the same watch serves every program. Each process is killed
// once its window is complete.
//
// The programs run in a scratch folder holding a localversion.txt and the
// English language file, so that the checker opens its main window.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bare_window_size.h"
#include "bench/median.h"

extern char** environ;

namespace {

// A window that stays unchanged this long after drawing is complete.
constexpr double kQuietMs = 300;
// A window not complete by then counts as never shown.
constexpr double kGiveUpMs = 10000;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start)
      .count();
}

double MsOf(timeval time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

// A window gone before the bench looks at it (the process was killed, or a
// short-lived helper window) is no error of the bench's.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

struct WindowTimes {
  double firstFrameMs = -1;
  double completeMs = -1;
  double processorMs = 0;
};

class WindowWatch {
 public:
  explicit WindowWatch(Display* display)
      : display_(display), root_(DefaultRootWindow(display)) {
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase)) {
      std::fprintf(stderr, "the X server has no DAMAGE extension\n");
      std::exit(1);
    }
    XSetErrorHandler(IgnoreError);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
  }

  WindowTimes TimeStart(const std::vector<std::string>& command) {
    Forget();
    std::vector<char*> argv;
    for (const std::string& argument : command) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) !=
        0) {
      std::fprintf(stderr, "cannot start %s\n", argv[0]);
      std::exit(1);
    }
    WindowTimes times;
    while (MsSince(start) < kGiveUpMs) {
      if (times.completeMs >= 0 &&
          MsSince(start) - times.completeMs >= kQuietMs)
        break;
      WaitForEvents(50);
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Note(event, MsSince(start), times);
      }
    }
    for (const auto& [window, damage] : damages_) {
      XDamageDestroy(display_, damage);
    }
    damages_.clear();
    kill(child, SIGKILL);
    rusage usage{};
    wait4(child, nullptr, 0, &usage);
    times.processorMs = MsOf(usage.ru_utime) + MsOf(usage.ru_stime);
    if (times.firstFrameMs < 0) {
      std::fprintf(stderr, "%s showed no window\n", argv[0]);
      std::exit(1);
    }
    return times;
  }

 private:
  void Forget() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
    shown_ = None;
  }

  void WaitForEvents(int milliseconds) {
    if (XPending(display_) > 0) return;
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, milliseconds);
  }

  void Note(const XEvent& event, double ms, WindowTimes& times) {
    if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
      damages_[event.xcreatewindow.window] = XDamageCreate(
          display_, event.xcreatewindow.window, XDamageReportRawRectangles);
    } else if (event.type == MapNotify && event.xmap.event == root_ &&
               shown_ == None && IsClientSized(event.xmap.window)) {
      shown_ = event.xmap.window;
    } else if (event.type == damageEvent_ + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (shown_ == None || damage.drawable != shown_) return;
      if (times.firstFrameMs < 0) times.firstFrameMs = ms;
      times.completeMs = ms;
    }
  }

  bool IsClientSized(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.c_class == InputOutput &&
           attributes.width >= kBareClientWidth &&
           attributes.height >= kBareClientHeight;
  }

  Display* display_;
  Window root_;
  int damageEvent_ = 0;
  std::map<Window, Damage> damages_;
  Window shown_ = None;
};

// The folder the checker starts in: its local version file names a
// publisher that is never asked, since nobody clicks the check button.
std::filesystem::path MakeStartFolder() {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("quorvel-window-start-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "language");
  std::filesystem::copy_file(
      std::filesystem::path(QUORVEL_LANGUAGE_FOLDER) / "English.txt",
      folder / "language" / "English.txt",
      std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "localversion.txt")
      << "Bench\r\n101\r\nhttp://127.0.0.1:9/version.txt\r\n";
  return folder;
}

// The median, and the fastest run beside it: on a busy machine the fastest
// runs are the ones nothing else got in the way of.
void PrintRatio(const char* what, const std::vector<double>& program,
                const char* yardstick, const std::vector<double>& bare) {
  const double programMedian = Median(program);
  const double bareMedian = Median(bare);
  const double programFastest =
      *std::min_element(program.begin(), program.end());
  const double bareFastest = *std::min_element(bare.begin(), bare.end());
  std::printf(
      "  %-12s quorvel %6.1f ms, %-13s %6.1f ms, ratio %.2f "
      "(fastest %.1f / %.1f ms, %.2f)\n",
      what, programMedian, yardstick, bareMedian, programMedian / bareMedian,
      programFastest, bareFastest, programFastest / bareFastest);
}

// The times of every run of one program.
struct Runs {
  std::vector<double> firstFrame, complete, processor;

  void Add(const WindowTimes& times) {
    firstFrame.push_back(times.firstFrameMs);
    complete.push_back(times.completeMs);
    processor.push_back(times.processorMs);
  }
};

void PrintRatios(const Runs& program, const char* yardstick, const Runs& bare) {
  PrintRatio("first frame", program.firstFrame, yardstick, bare.firstFrame);
  PrintRatio("complete", program.complete, yardstick, bare.complete);
  PrintRatio("processor", program.processor, yardstick, bare.processor);
}

}  // namespace

int main(int argc, char** argv) {
  // The program, the bare window and, when given, the bare window holding
  // the same controls, each a command of its own between "--".
  std::vector<std::vector<std::string>> commands(1);
  for (int i = 3; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 0;
  const bool commandsGiven =
      (commands.size() == 2 || commands.size() == 3) &&
      std::none_of(commands.begin(), commands.end(),
                   [](const auto& command) { return command.empty(); });
  if (runs < 1 || !commandsGiven) {
    std::fprintf(stderr,
                 "usage: quorvel-window-start LABEL RUNS PROGRAM... -- "
                 "BARE... [-- SAME-CONTROLS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  const std::filesystem::path folder = MakeStartFolder();
  std::filesystem::current_path(folder);
  WindowWatch watch(display);
  // Once each first, untimed: the first start of all reads everything from
  // disk, and Wine brings its own helpers up.
  for (const auto& command : commands) watch.TimeStart(command);
  // The runs of the programs alternate, so that all share what else the
  // machine does.
  std::vector<Runs> times(commands.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      times[i].Add(watch.TimeStart(commands[i]));
    }
  }
  std::printf("%s: from start to the window on screen, median of %d:\n",
              argv[1], runs);
  PrintRatios(times[0], "bare window", times[1]);
  if (times.size() == 3) {
    PrintRatios(times[0], "same controls", times[2]);
    std::printf(
        "  the same controls against the bare window: complete %.2f, "
        "processor %.2f\n",
        Median(times[2].complete) / Median(times[1].complete),
        Median(times[2].processor) / Median(times[1].processor));
  }
  XCloseDisplay(display);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
  return 0;
}
