// The one seam between the checker and the operating system.
//
// Everything in app/, data/, check/ and ui/ talks to the system only through
// the declarations below. Each backend (posix + gtk, posix + headless, win32)
// defines them once; the build picks the backend at link time.
//
// Texts are byte strings, passed through unchanged; a backend converts only at
// its own edge (GTK: UTF-8 or Windows-1252; Win32: the ...A functions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------------------
// Process

// Called first thing by the process entry, with main's arguments.
void StartProcess(int argc, char** argv);

// The process's command line as one text, program name first. On Linux the
// arguments joined by single blanks, each empty argument or argument holding a
// blank enclosed in double quotes; on Windows GetCommandLineA as it is.
std::string CommandLineText();

// An environment variable's value; an unset variable reads as the empty text.
// Letter case of the name is ignored where the system ignores it (Windows).
std::string EnvironmentVariable(const std::string& name);

// The separator between a folder and a name: '\\' on Windows, '/' elsewhere.
extern const char kPathSeparator;

// Writes one line of diagnosis where a publisher or developer can read it
// and the user is not bothered: standard error on Linux, the debugger output
// (OutputDebugStringA) on Windows.
void LogLine(const std::string& line);

// ---------------------------------------------------------------------------
// Files

// An open file. Opaque: each backend defines it.
struct File;

// Opens an existing regular file for reading only, shared with other readers.
// Never blocks (a FIFO or a folder is refused). Returns nullptr on failure.
File* OpenFileForReading(const std::string& path);

// The next byte (0 to 255), or -1 when no byte is left.
int ReadFileByte(File* file);

// True when no byte is left to read.
bool AtEndOfFile(File* file);

// Closes a file opened by any of the calls here; nullptr is ignored.
void CloseFile(File* file);

// Deletes the file at path; true when it is gone.
bool DeleteFileAt(const std::string& path);

// Creates a new file for writing, exclusively: fails when anything (a file,
// a folder, a symbolic link) already stands at path. The file is for the user
// running alone (Linux: mode 0600; Windows: an access list of that user
// alone, nothing inherited from the folder). Returns nullptr on failure.
File* CreateNewFile(const std::string& path);

// Writes all bytes; false when not all could be written.
bool WriteFileBytes(File* file, const char* bytes, std::size_t count);

// Moves a file from CreateUnnamedFile, named from by NameUnnamedFile, to
// to, replacing what stands at to: the very file held open, never another
// that was put at from since (Linux, which moves by name, then fails and
// moves nothing; Windows moves the file through its handle). A symbolic link
// at either name is never followed.
bool MoveFileIntoPlace(File* file, const std::string& from,
                       const std::string& to);

// Gives an open file the permissions of the regular file at model, whose
// symbolic link is never followed: on Linux its read, write and execute bits,
// never a set-user-ID, set-group-ID or sticky bit; on Windows the file keeps
// the access list it was made with. False when model is no regular file.
bool TakePermissionsOf(File* file, const std::string& model);

// Why a user other than root and the one running could have written the open
// file, read from path, or put another in its place: empty when none could.
// On Linux the file must belong to root or the one running and must not be
// writable by others (group-writable stays allowed: distributions give each
// user a group of their own), and no folder up its path may belong to another
// user or be writable by others without the sticky bit, as OpenSSH requires of
// its own files. Windows leaves its files to their access lists: always empty.
std::string WhyOthersControl(File* file, const std::string& path);

// The folders' part of that rule alone, for every folder up from the one that
// holds path.
std::string WhyOthersControlFolderOf(const std::string& path);

// A new file for writing in folder that has no name yet, so that nothing of
// it remains should the process die before it is complete (Linux: O_TMPFILE;
// Windows: a file marked for deletion until named). Where the system cannot,
// the file has a hidden exclusive name of its own meanwhile. nullptr when
// nothing can be created in folder.
File* CreateUnnamedFile(const std::string& folder);

// Gives a file from CreateUnnamedFile the name path, exclusively: false when
// anything stands at path already or the name cannot be given. The file
// stays open for writing either way.
bool NameUnnamedFile(File* file, const std::string& path);

// Creates a new folder, exclusively: fails when anything already stands at
// path. The folder is for the user running alone (Linux: mode 0700;
// Windows: an access list of that user alone).
bool CreateNewFolder(const std::string& path);

// Removes the empty folder at path; true when it is gone.
bool DeleteFolder(const std::string& path);

// The folder for temporary files, without a trailing separator: the "tmp"
// environment variable in any letter case; on Linux, when unset, TMPDIR, then
// "/tmp".
std::string TemporaryDirectory();

// ---------------------------------------------------------------------------
// Time

// Sleeps for the given milliseconds (on Windows with the system timer
// resolution set to 1 ms for the length of the sleep).
void SleepMilliseconds(int milliseconds);

// A monotonic clock in whole seconds; only differences are meaningful.
std::int64_t MonotonicSeconds();
// The same clock in milliseconds, for the waits that need a finer one.
std::int64_t MonotonicMilliseconds();

// The calendar clock: whole seconds since 1970-01-01 00:00 UTC, as the
// system's clock says.
std::int64_t UtcSeconds();

// ---------------------------------------------------------------------------
// Network connections
//
// A connection is a stack of layers the caller never looks into
// (connection_layer.h): TCP to a host and port, and TLS when started on it,
// over whatever is below. Each wait ends at a deadline in whole seconds of
// MonotonicSeconds(), on the connection itself, never busily.

// Starts the network layer (WSAStartup on Windows); true when available.
// On Linux it also keeps a write to a closed peer from raising SIGPIPE.
bool StartSockets();
// Releases the network layer (WSACleanup on Windows).
void EndSockets();

struct Connection;  // opaque; each backend defines it

// Why OpenConnection made no connection.
enum class ConnectFailure {
  kNone,
  kNoAddress,    // the name is unknown, or has no address a server can have
  kRefused,      // nothing listens there: an address refused the connection
  kUnreachable,  // every address failed, and none of them refused
  kTimedOut,     // the look-up or the attempts still went on at the deadline
};

// A TCP connection to host and port. host is a name, a dotted IPv4 address
// or an IPv6 address without brackets. Every address of a name is tried,
// IPv6 and IPv4 in the resolver's order, the next attempt begun 250 ms after
// the one before while none has connected (Happy Eyeballs); the first to
// connect wins. The name's look-up counts against the same deadline, however
// long the resolver takes. nullptr when none is made by deadline; then why,
// when given, says why not.
Connection* OpenConnection(const std::string& host, std::uint16_t port,
                           std::int64_t deadline,
                           ConnectFailure* why = nullptr);

// Runs a TLS handshake (1.2 or newer) over an open connection. The peer's
// chain must verify against the system's trust store, and its subjectAltName
// name host by the rule of certificate_names.h: a name (also sent as SNI) or
// an IP address literal. False on any failure or when
// deadline passes first; the connection is then fit only to be closed.
bool StartTls(Connection* connection, const std::string& host,
              std::int64_t deadline);

// Sends all count bytes, waiting on the connection for room. False when they
// have not all gone by deadline or the connection broke; it is then fit only
// to be closed.
bool SendAllBytes(Connection* connection, const char* bytes, std::size_t count,
                  std::int64_t deadline);

enum class ReceiveEnd {
  kBytes,     // `count` bytes were received
  kClosed,    // the peer ended properly (over TLS: with its close_notify)
  kTimedOut,  // deadline passed first, even while bytes kept coming
  kFailed,    // reset, broken, or (over TLS) cut off or undecryptable
};
struct Received {
  ReceiveEnd end;
  std::size_t count;
};

// Takes at most `most` bytes as soon as any are there.
Received ReceiveSomeBytes(Connection* connection, char* buffer,
                          std::size_t most, std::int64_t deadline);

// Closes a connection and what was started on it; nullptr is ignored.
void CloseConnection(Connection* connection);

// Makes every wait of the calls above, under way on any thread or yet to
// come, end at its next look at the clock as if its deadline had passed:
// for ending the program while a transfer runs on a helper thread. Safe to
// call from any thread; there is no way back.
void AbandonConnections();

// ---------------------------------------------------------------------------
// Helper threads

struct Helper;  // opaque; each backend defines it

// Runs work on a thread of its own (Windows: CreateThread). nullptr when no
// thread can be started; work is then not run.
Helper* StartHelper(void (*work)(void* context), void* context);
// Waits until the helper's work has returned or milliseconds have passed;
// true when it has returned.
bool WaitForHelper(Helper* helper, int milliseconds);
// Lets go of a helper: at once when its work has returned, else when it
// does. nullptr is ignored.
void ReleaseHelper(Helper* helper);

// ---------------------------------------------------------------------------
// Window toolkit
//
// Windows and controls are addressed by the design's fixed numbers. Control
// numbers are unique across windows; a control created under a number in use
// replaces the earlier control of that number.
//
// Sizes and positions are the design's pixels, those of a 96-DPI display;
// a backend on a display of another DPI scales them (Win32: by each
// monitor's DPI ÷ 96).

void StartToolkit();  // start-up step 1
void EndToolkit();    // the very last step of shutdown

enum class WindowStyle {
  kNormal,  // title bar with system menu and close box, no min/max box
  kTool,    // narrow title bar, no system menu, no taskbar entry
};

// Opens a window with the given client size; shown and activated when the
// program next waits for an event, with the controls it has by then, so that
// its first frame is whole.
void OpenWindow(int window, const std::string& title, int clientWidth,
                int clientHeight, WindowStyle style);
// Centres the whole window on the primary display.
void CentreWindow(int window);
void SetWindowTopmost(int window, bool topmost);
void EnableWindow(int window, bool enabled);
// Sets the client height and the top edge of the whole window (screen pixels,
// in the same scale as PrimaryDisplaySize), keeping its horizontal position
// and client width.
void SetWindowHeightAndTop(int window, int clientHeight, int top);
// Closes the window; its controls go with it.
void CloseWindow(int window);

enum class ControlKind {
  kPicture,   // shows a picture; every click is an event
  kLabel,     // centred wrapping text, optional sunken border, no events
  kButton,    // push button
  kFrame,     // sunken edge, unpainted inside
  kGroupBox,  // etched frame with caption top left
  kTextBox,   // read-only, scrollable, centred, non-wrapping text
  kProgress,  // progress bar, range 0 to 100
};

// A progress bar's range; a value outside it is shown as the nearer end.
inline constexpr int kProgressMinimum = 0;
inline constexpr int kProgressMaximum = 100;

// A picture's text is not shown: where the toolkit can, it names the
// picture for screen readers.
void CreateControl(int window, int control, ControlKind kind, int x, int y,
                   int width, int height, const std::string& text,
                   bool sunkenBorder);
void SetControlText(int control, const std::string& text);
std::string ControlText(int control);

struct Rgb {
  std::uint8_t red, green, blue;
};

struct Font;  // opaque; each backend defines it

struct FontRequest {
  const char* name;  // the design's name of the font, e.g. "TitleFont"
  const char* face;
  int points;
  bool bold;
  bool underline;
};

// Creates a font; nullptr when the system cannot create it.
Font* CreateFontObject(const FontRequest& request);
void ReleaseFont(Font* font);

void SetControlFont(int control, Font* font);
void SetControlTextColour(int control, Rgb colour);
void SetControlFillColour(int control, Rgb colour);
void EnableControl(int control, bool enabled);
void SetProgressValue(int control, int value);

// Passed for a coordinate or size that is to stay as it is.
inline constexpr int kKeep = -2147483647 - 1;
void MoveControl(int control, int x, int y, int width, int height);

// A decoded picture: width × height pixels, 4 bytes each (R, G, B, A), rows
// top to bottom. Empty when decoding failed.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};
void SetControlPicture(int control, const RgbaImage& image);

enum class EventKind { kControl, kClose, kOther };
struct Event {
  EventKind kind;
  int number;  // the control's number, or the window's for kClose
};

// Blocks until the next event of any of the program's windows.
Event WaitForEvent();
// The same, but gives up when milliseconds pass first: for a program that
// follows work on a helper thread while its windows keep answering. The
// in-memory toolkit delivers no event-script line here: it only waits.
bool WaitForEventWithin(int milliseconds, Event& event);

// A modal message box with an OK button and no owner. A null title means no
// title at all: the system shows its default one.
void ShowMessageBox(const std::string* title, const std::string& text);

struct DisplaySize {
  int width;
  int height;
};
// The primary display in pixels, enumerated afresh; 0 × 0 when none. In
// the design's pixels like the windows: on Windows the display's pixels
// × 96 ÷ the system DPI.
DisplaySize PrimaryDisplaySize();

// The proxy the desktop's settings name for url, as a URL
// ("http://[user:password@]host:port"), or empty for none or a direct
// connection: GIO's proxy resolver on GTK (the desktop's settings, PAC where
// the system has it), WinHTTP's view of the user's settings on Windows,
// none in the in-memory toolkit. Never waits past 3 seconds (then: direct). A
// desktop service like the windows: the program hands it to the check at
// start-up.
std::string DesktopProxyFor(const std::string& url);

// Starts commandLine as a program with no arguments in the current directory,
// not waited for. False when it cannot be started.
bool StartProgram(const std::string& commandLine);
// Opens text with the system's default handler; workingDirectory may be null.
// The handler may take text as a file name first: for texts a signature
// vouches for.
bool OpenWithDefaultHandler(const std::string& text,
                            const std::string* workingDirectory);
// Hands a downloaded file whose bytes are verified to the system. Windows:
// ShellExecute "open", the file's folder as the working folder. Linux: the
// file is made executable for the user, then started when it is a program
// (an ELF file, an AppImage, a script beginning "#!"), else opened with the
// desktop's handler. Not waited for; false when it cannot be handed over.
bool StartVerifiedFile(const std::string& path);
// Opens an "http://" or "https://" address (scheme in any letter case) with
// the system's handler of that scheme alone, never as a file name or a
// program: on Windows the http or https class through ShellExecuteEx, on
// Linux xdg-open (else gio open) with the address as one argument. False
// for any other text, or when the handler cannot be started.
bool OpenWebAddress(const std::string& address);

}  // namespace platform
