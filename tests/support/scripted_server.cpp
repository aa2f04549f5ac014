#include "tests/support/scripted_server.h"

#include "tests/support/scripted_channel.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
namespace {
using Native = SOCKET;
constexpr int kNoSignal = 0;
// The two platforms differ here: closesocket on Winsock, close on POSIX.
void CloseNative(Native s) { closesocket(s); }
void MakeNonBlocking(Native s) {
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
}
// Started once for the process, kept until its end.
void StartSocketsLayer() {
  // A function-local static initialises once, even with concurrent callers. WSACleanup is never
  // called, so Winsock stays up until the process exits.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}
}  // namespace
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
namespace {
using Native = int;
// MSG_NOSIGNAL makes a send to a peer that has closed return an error instead of raising SIGPIPE,
// which would kill the test process. Winsock raises no signal, so 0 is used there.
constexpr int kNoSignal = MSG_NOSIGNAL;
void CloseNative(Native s) { close(s); }
void MakeNonBlocking(Native s) {
  fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
}
void StartSocketsLayer() {}
}  // namespace
#endif

namespace test_server {
namespace {

// Every wait polls in slices of this length, so that stopping_ is seen within about 20 ms.
constexpr int kLookMilliseconds = 20;
// A client that never finishes its request head is read for at most this long.
constexpr auto kRequestWait = std::chrono::seconds(5);

Native AsNative(std::intptr_t s) { return static_cast<Native>(s); }

// True when s has bytes (or an end) to read within milliseconds.
bool Readable(Native s, int milliseconds) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // select takes seconds and microseconds. For example, 1500 ms becomes {1, 500000}.
  timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
  // The first argument is the highest descriptor plus one; Winsock ignores it. A count above 0
  // means s is readable, and this includes a pending accept on a listener or an end of stream.
  return select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &wait) > 0;
}

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// A listening socket at an ephemeral port of 127.0.0.1; sets port.
Native Listen(std::uint16_t& port, bool listening) {
  Native s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (listening && listen(s, 16) != 0)) {
    throw std::runtime_error("test server cannot listen");
  }
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system choose the port; getsockname reads back which one it chose.
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return s;
}

bool SendAll(Native s, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take fewer bytes than offered, so the loop resumes at the offset of what is still
    // unsent.
    const auto count = send(s, bytes.data() + sent,
                            static_cast<int>(bytes.size() - sent), kNoSignal);
    if (count <= 0) {
      return false;
    }
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

// The target of the request line: the text between its first two blanks.
std::string RequestTarget(const std::string& request) {
  // For example, "GET /a.txt HTTP/1.1" has its blanks at 3 and 10, so the target is substr(4, 6),
  // which is "/a.txt". With no second blank the rest of the text is taken, and with no blank at
  // all the target is empty.
  const std::size_t first = request.find(' ');
  if (first == std::string::npos) {
    return {};
  }
  const std::size_t second = request.find(' ', first + 1);
  return request.substr(first + 1, second == std::string::npos
                                       ? std::string::npos
                                       : second - first - 1);
}

// The socket itself.
class PlainChannel : public Channel {
 public:
  explicit PlainChannel(Native s) : s_(s) {}
  bool Readable(int milliseconds) override {
    return test_server::Readable(s_, milliseconds);
  }
  long Receive(char* buffer, std::size_t size) override {
    return static_cast<long>(recv(s_, buffer, static_cast<int>(size), 0));
  }
  bool Send(const std::string& bytes) override { return SendAll(s_, bytes); }
  void Close() override { CloseNative(s_); }
  // Plain TCP has no close_notify, so both ways of closing are the same close.
  void CloseWithoutNotify() override { CloseNative(s_); }
  void Reset() override {
    // Lingering switched on with a zero timeout makes the close discard unsent data and send RST
    // instead of FIN.
    linger abort{1, 0};
    setsockopt(s_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
               sizeof abort);
    CloseNative(s_);
  }

 private:
  Native s_;
};

}  // namespace

Step Send(std::string bytes, std::int64_t times) {
  // Aggregate order is kind, bytes, times, milliseconds.
  return {Step::Kind::kSend, std::move(bytes), times, 0};
}
Step Pause(int milliseconds) {
  return {Step::Kind::kPause, {}, 1, milliseconds};
}
Step Reset() { return {Step::Kind::kReset, {}, 1, 0}; }
Step Hold() { return {Step::Kind::kHold, {}, 1, 0}; }
Step EndWithoutCloseNotify() {
  return {Step::Kind::kEndWithoutCloseNotify, {}, 1, 0};
}

// For example, pieces {"a","b","c"} with 10 give Send a, Pause 10, Send b, Pause 10, Send c. There
// is no pause before the first piece or after the last.
Script InPieces(const std::vector<std::string>& pieces, int pauseMilliseconds) {
  Script script;
  for (const std::string& piece : pieces) {
    if (!script.empty()) {
      script.push_back(Pause(pauseMilliseconds));
    }
    script.push_back(Send(piece));
  }
  return script;
}

ScriptedServer::ScriptedServer(Script defaultScript)
    : ScriptedServer(nullptr, std::move(defaultScript)) {}

ScriptedServer::ScriptedServer(std::unique_ptr<ChannelLayer> layer,
                               Script defaultScript)
    : layer_(std::move(layer)), defaultScript_(std::move(defaultScript)) {
  StartSocketsLayer();
  listener_ = static_cast<std::intptr_t>(Listen(port_, true));
  thread_ = std::thread([this] { Serve(); });
}

// stopping_ ends the Serve, Handle, Pause and Hold loops. The thread is joined before the listener
// is closed so that select is never handed a closed socket.
ScriptedServer::~ScriptedServer() {
  stopping_ = true;
  thread_.join();
  CloseNative(AsNative(listener_));
}

void ScriptedServer::Answer(const std::string& target, Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[target] = std::move(script);
}

std::string ScriptedServer::Url(const std::string& target,
                                const std::string& host) const {
  // When no layer is set, the scheme is "http".
  return std::string(layer_ ? layer_->Scheme() : "http") + "://" + host + ":" +
         std::to_string(port_) + target;
}

std::vector<std::string> ScriptedServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ScriptedServer::Serve() {
  while (!stopping_) {
    // A poll that times out just loops again, so the flag is re-checked at least every 20 ms.
    if (!Readable(AsNative(listener_), kLookMilliseconds)) {
      continue;
    }
    const Native connection = accept(AsNative(listener_), nullptr, nullptr);
    // Connections are handled one at a time on this thread. The next accept waits until the script
    // has been played.
    Handle(static_cast<std::intptr_t>(connection));
  }
}

void ScriptedServer::Handle(std::intptr_t connection) {
  const std::unique_ptr<Channel> channel =
      layer_ ? layer_->Accept(connection, stopping_)
             : std::make_unique<PlainChannel>(AsNative(connection));
  if (!channel) {
    return;
  }
  std::string request;
  // Reading stops at the blank line that ends the head, on an end or error, on stop, or at the
  // deadline. Whatever arrived by then, even nothing, is recorded as the request.
  const auto deadline = std::chrono::steady_clock::now() + kRequestWait;
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_ &&
         std::chrono::steady_clock::now() < deadline) {
    if (!channel->Readable(kLookMilliseconds)) {
      continue;
    }
    char block[4096];
    const auto count = channel->Receive(block, sizeof block);
    if (count <= 0) {
      break;
    }
    request.append(block, static_cast<std::size_t>(count));
  }
  Script script;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    const auto found = scripts_.find(RequestTarget(request));
    // The script is copied under the lock so that Answer may replace map entries while it plays.
    // Playing happens outside the lock.
    script = found != scripts_.end() ? found->second : defaultScript_;
  }
  // A false result means Reset or CloseWithoutNotify has already closed the channel, so Close must
  // not run again.
  if (Play(*channel, script)) {
    channel->Close();
  }
}

// Plays script; false when the connection is already gone (reset, cut).
bool ScriptedServer::Play(Channel& channel, const Script& script) {
  for (const Step& step : script) {
    switch (step.kind) {
      case Step::Kind::kSend:
        for (std::int64_t i = 0; i < step.times; ++i) {
          if (!channel.Send(step.bytes)) {
            // A failed send ends the script. The caller then runs Close as usual.
            return true;
          }
        }
        break;
      case Step::Kind::kPause: {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(step.milliseconds);
        while (!stopping_ && std::chrono::steady_clock::now() < end) {
          // The pause sleeps in 1 ms steps so that the destructor is not held for the whole pause.
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        break;
      }
      case Step::Kind::kReset:
        channel.Reset();
        return false;
      case Step::Kind::kHold:
        // Data from the client is read and discarded. The hold ends when the client closes or
        // errors, or when the server stops.
        while (!stopping_) {
          char block[4096];
          if (channel.Readable(kLookMilliseconds) &&
              channel.Receive(block, sizeof block) <= 0) {
            break;
          }
        }
        break;
      case Step::Kind::kEndWithoutCloseNotify:
        channel.CloseWithoutNotify();
        return false;
    }
  }
  return true;
}

std::uint16_t UnusedPort() {
  StartSocketsLayer();
  std::uint16_t port = 0;
  // Bound but never listening: a connection to it is refused.
  const Native s = Listen(port, false);
  CloseNative(s);
  return port;
}

SilentPort::SilentPort() {
  StartSocketsLayer();
  const Native listener = Listen(port_, false);
  // A backlog of 0 keeps the accept queue as small as the system allows. Nothing ever accepts from
  // it.
  listen(listener, 0);
  sockets_.push_back(static_cast<std::intptr_t>(listener));
  // A queue of length 0 holds one connection: two fill it with room to
  // spare, whatever the system rounds the length to.
  const sockaddr_in address = Loopback(port_);
  for (int i = 0; i < 2; ++i) {
    // Not waited for: the second one's SYN is dropped already.
    const Native filler = socket(AF_INET, SOCK_STREAM, 0);
    // The filler is made non-blocking so that connect returns at once instead of waiting for an
    // answer that never comes.
    MakeNonBlocking(filler);
    connect(filler, reinterpret_cast<const sockaddr*>(&address),
            sizeof address);
    // The fillers stay open in sockets_ for the object's whole life, and that keeps the queue
    // full. The destructor closes the listener and the fillers together.
    sockets_.push_back(static_cast<std::intptr_t>(filler));
  }
}

SilentPort::~SilentPort() {
  for (const std::intptr_t s : sockets_) {
    CloseNative(AsNative(s));
  }
}

}  // namespace test_server
