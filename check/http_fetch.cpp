#include "check/http_fetch.h"

#include <algorithm>
#include <array>
#include <string>

#include "check/answer_head.h"
#include "check/body_file.h"
#include "check/proxy_choice.h"
#include "check/url_parts.h"
#include "check/url_reference.h"
#include "check/waits.h"
#include "platform/platform.h"

namespace {

// Every read takes at most this many bytes.
constexpr std::size_t kReadBlockBytes = 2048;
constexpr std::int64_t kKibibyte = 1024;

bool networkStarted = false;

// The folder path stands in: up to its last separator ("/" also on
// Windows), or the current folder.
std::string FolderOf(const std::string& path) {
  const std::size_t last =
      path.find_last_of(std::string("/") + platform::kPathSeparator);
  if (last == std::string::npos) {
    return ".";
  }
  // A root ("/", "C:\\") keeps its separator.
  if (last == 0 || path[last - 1] == ':') {
    return path.substr(0, last + 1);
  }
  return path.substr(0, last);
}

// The deadlines of one fetch: each wait has its own kWaitSeconds, but none
// reaches past the end of the whole fetch.
struct Deadlines {
  std::int64_t whole;
  std::int64_t Wait() const { return std::min(WaitDeadline(), whole); }
  bool WholePassed() const { return platform::MonotonicSeconds() >= whole; }
};

// Reads until a final answer head is whole, by deadline, into bytes. Interim
// (1xx) heads are read past and dropped from the front of bytes; they count
// against the same kMostHeadBytes. The final head's length, or 0 when none
// came whole.
std::size_t ReadAnswerHeadBytes(platform::Connection* connection,
                                std::string& bytes, std::int64_t deadline) {
  std::array<char, kReadBlockBytes> block;
  std::size_t resumeAt = 0;
  std::size_t interimBytes = 0;
  while (true) {
    const std::size_t length = FindAnswerHeadEnd(bytes, resumeAt);
    if (length > 0) {
      if (interimBytes + length > kMostHeadBytes) {
        return 0;
      }
      const AnswerHead head =
          ReadAnswerHead(std::string_view(bytes).substr(0, length));
      if (!IsInterimStatus(head.statusCode) || head.fault != HeadFault::kNone) {
        return length;
      }
      interimBytes += length;
      bytes.erase(0, length);
      resumeAt = 0;
      continue;
    }
    if (interimBytes + bytes.size() >= kMostHeadBytes) {
      return 0;
    }
    const platform::Received read = platform::ReceiveSomeBytes(
        connection, block.data(), block.size(), deadline);
    if (read.end != platform::ReceiveEnd::kBytes) {
      return 0;
    }
    bytes.append(block.data(), read.count);
  }
}

// Room for the longest head and the read that completes it, taken once:
// grown step by step, the string would come to hold twice the limit.
std::string AnswerBuffer() {
  std::string answer;
  answer.reserve(kMostHeadBytes + kReadBlockBytes);
  return answer;
}

// Decodes piece into the sink: kDone while all is well.
FetchEnd TakeBodyPiece(BodyDecoder& decoder, std::string_view piece,
                       BodySink& sink, std::int64_t mostBodyBytes) {
  while (!piece.empty() && decoder.verdict == BodyVerdict::kNeedMore) {
    const std::string_view data = TakeBodyBytes(decoder, piece);
    if (decoder.taken > mostBodyBytes) {
      return FetchEnd::kBodyTooLarge;
    }
    if (!data.empty() && !sink.Write(data)) {
      return FetchEnd::kWriteFailed;
    }
  }
  return FetchEnd::kDone;
}

// Takes the body, starting with the bytes that came with the head, into the
// sink, each read within a wait of its own.
FetchEnd ReceiveBody(platform::Connection* connection, BodyDecoder& decoder,
                     std::string_view firstBytes, BodySink& sink,
                     std::int64_t mostBodyBytes, const Deadlines& deadlines) {
  FetchEnd end = TakeBodyPiece(decoder, firstBytes, sink, mostBodyBytes);
  std::array<char, kReadBlockBytes> block;
  while (end == FetchEnd::kDone && decoder.verdict == BodyVerdict::kNeedMore) {
    const platform::Received read = platform::ReceiveSomeBytes(
        connection, block.data(), BytesWanted(decoder, block.size()),
        deadlines.Wait());
    switch (read.end) {
      case platform::ReceiveEnd::kBytes:
        end = TakeBodyPiece(decoder, {block.data(), read.count}, sink,
                            mostBodyBytes);
        break;
      case platform::ReceiveEnd::kClosed:
        EndBodyStream(decoder);
        break;
      case platform::ReceiveEnd::kTimedOut:
        // Only the server's close ends a body delimited by it (over TLS, its
        // close_notify): silence may be a stall with more still to come.
        return FetchEnd::kBodyIncomplete;
      case platform::ReceiveEnd::kFailed:
        // A reset or cut connection ends the body: it is not known whole.
        return FetchEnd::kBodyIncomplete;
    }
  }
  if (end != FetchEnd::kDone) {
    return end;
  }
  return decoder.verdict == BodyVerdict::kComplete ? FetchEnd::kDone
                                                   : FetchEnd::kBodyIncomplete;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 ||
         status == 308;
}

// The way to a URL's server: a connection, directly or through a proxy
// (for https through its tunnel, TLS started inside it), and how the
// request names its target.
struct Route {
  platform::Connection* connection = nullptr;
  bool absoluteForm = false;
  std::string proxyAuthorization;
};

// Asks the proxy for a tunnel to parts' host and port: kDone once it
// answers 2xx with nothing after its head.
FetchEnd OpenTunnel(platform::Connection* connection, const UrlParts& parts,
                    const std::string& authorization,
                    const Deadlines& deadlines, Fetched& fetched) {
  const std::string hostAndPort =
      (parts.bracketed ? "[" + parts.host + "]" : parts.host) + ":" +
      std::to_string(parts.port);
  std::string request =
      "CONNECT " + hostAndPort + " HTTP/1.1\r\nHost: " + hostAndPort + "\r\n";
  if (!authorization.empty()) {
    request += "Proxy-Authorization: " + authorization + "\r\n";
  }
  request += "\r\n";
  if (!platform::SendAllBytes(connection, request.data(), request.size(),
                              deadlines.Wait())) {
    return FetchEnd::kRequestNotSent;
  }
  std::string answer = AnswerBuffer();
  const std::size_t headLength =
      ReadAnswerHeadBytes(connection, answer, deadlines.Wait());
  if (headLength == 0) {
    return FetchEnd::kProxyRefused;
  }
  fetched.status = ReadAnswerHead(answer.substr(0, headLength)).statusCode;
  // The server speaks only after the client's hello: bytes after the head
  // are not the server's.
  return fetched.status / 100 == 2 && answer.size() == headLength
             ? FetchEnd::kDone
             : FetchEnd::kProxyRefused;
}

// Opens the route to parts' server: a connection, and through a proxy the
// tunnel an https URL needs.
FetchEnd OpenRoute(std::string_view url, const UrlParts& parts,
                   const Deadlines& deadlines, Route& route, Fetched& fetched) {
  const std::string proxyUrl = ProxyFor(url, parts);
  fetched.viaProxy = !proxyUrl.empty();
  if (!fetched.viaProxy) {
    route.connection =
        platform::OpenConnection(parts.host, parts.port, deadlines.Wait());
  } else {
    UrlParts proxy;
    if (!SplitProxyUrl(proxyUrl, proxy)) {
      return FetchEnd::kProxyUnsupported;
    }
    route.proxyAuthorization = ProxyAuthorization(proxy);
    route.absoluteForm = !parts.tls;
    route.connection =
        platform::OpenConnection(proxy.host, proxy.port, deadlines.Wait());
  }
  if (route.connection == nullptr) {
    return FetchEnd::kNoConnection;
  }
  if (fetched.viaProxy && parts.tls) {
    return OpenTunnel(route.connection, parts, route.proxyAuthorization,
                      deadlines, fetched);
  }
  return FetchEnd::kDone;
}

// One hop over an open route: the request, the head, and then the body or
// the redirect's target (in redirect).
FetchEnd FetchOverRoute(const Route& route, const UrlParts& parts,
                        BodySink& sink, std::int64_t mostBodyBytes,
                        const Deadlines& deadlines, std::int64_t headDeadline,
                        Fetched& fetched, std::string& redirect) {
  const std::string request = RequestBytes(
      parts, route.absoluteForm,
      route.absoluteForm ? route.proxyAuthorization : std::string());
  if (!platform::SendAllBytes(route.connection, request.data(), request.size(),
                              deadlines.Wait())) {
    return FetchEnd::kRequestNotSent;
  }
  std::string answer = AnswerBuffer();
  const std::size_t headLength =
      ReadAnswerHeadBytes(route.connection, answer, headDeadline);
  if (headLength == 0) {
    return FetchEnd::kNoAnswer;
  }
  const std::string_view head = std::string_view(answer).substr(0, headLength);
  const AnswerHead answerHead = ReadAnswerHead(head);
  fetched.status = answerHead.statusCode;
  fetched.headFault = answerHead.fault;
  // Framing that could be read two ways is refused before anything in the
  // head is acted on, a redirect's target included.
  if (answerHead.fault != HeadFault::kNone) {
    return FetchEnd::kHeadRefused;
  }
  // A redirect's own body is never stored; a 302 without a target keeps
  // the old rule and is taken as it is.
  if (IsRedirect(answerHead.statusCode) && !answerHead.location.empty()) {
    redirect = answerHead.location;
    return FetchEnd::kDone;
  }
  if (!answerHead.accepted) {
    return FetchEnd::kStatusRefused;
  }
  if (answerHead.bodyMode == BodyMode::kContentLength &&
      answerHead.contentLength > mostBodyBytes) {
    return FetchEnd::kBodyTooLarge;
  }
  BodyDecoder decoder =
      StartBody(answerHead.bodyMode, answerHead.contentLength);
  if (decoder.verdict == BodyVerdict::kFailed) {
    return FetchEnd::kBodyIncomplete;
  }
  if (!sink.Open()) {
    return FetchEnd::kNoFile;
  }
  FetchEnd end = ReceiveBody(route.connection, decoder,
                             std::string_view(answer).substr(headLength), sink,
                             mostBodyBytes, deadlines);
  if (end == FetchEnd::kDone && !sink.Keep()) {
    end = FetchEnd::kWriteFailed;
  } else if (end != FetchEnd::kDone) {
    sink.Drop();
  }
  return end;
}

// One hop: url fetched into the sink, or the target it redirects to.
FetchEnd FetchHop(std::string_view url, BodySink& sink,
                  std::int64_t mostBodyBytes, const Deadlines& deadlines,
                  Fetched& fetched, std::string& redirect) {
  UrlParts parts;
  if (!SplitUrl(url, parts)) {
    return FetchEnd::kBadUrl;
  }
  Route route;
  FetchEnd end = OpenRoute(url, parts, deadlines, route, fetched);
  // The handshake counts against the wait for the head.
  const std::int64_t headDeadline = deadlines.Wait();
  if (end == FetchEnd::kDone && parts.tls &&
      !platform::StartTls(route.connection, parts.host, headDeadline)) {
    end = FetchEnd::kTlsRefused;
  }
  if (end == FetchEnd::kDone) {
    end = FetchOverRoute(route, parts, sink, mostBodyBytes, deadlines,
                         headDeadline, fetched, redirect);
  }
  platform::CloseConnection(route.connection);
  return end;
}

// Whether a redirect from one URL to the next may be followed: to http or
// https only, and never from https down to http.
bool MayFollow(std::string_view from, std::string_view to) {
  const std::string scheme = SchemeOf(to);
  return (scheme == "https" || scheme == "http") &&
         !(SchemeOf(from) == "https" && scheme == "http");
}

// Ends that a wait gave: past the whole fetch's end, they were its end.
bool EndedByAWait(FetchEnd end) {
  return end == FetchEnd::kNoConnection || end == FetchEnd::kTlsRefused ||
         end == FetchEnd::kRequestNotSent || end == FetchEnd::kNoAnswer ||
         end == FetchEnd::kProxyRefused || end == FetchEnd::kBodyIncomplete;
}

std::string SizeText(std::int64_t bytes) {
  if (bytes % (kKibibyte * kKibibyte) == 0) {
    return std::to_string(bytes / (kKibibyte * kKibibyte)) + " MiB";
  }
  if (bytes % kKibibyte == 0) {
    return std::to_string(bytes / kKibibyte) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

std::string HeadFaultText(HeadFault fault) {
  switch (fault) {
    case HeadFault::kNone:
      break;
    case HeadFault::kBareCr:
      return "a CR without its LF";
    case HeadFault::kLengthNotOneNumber:
      return "content length not one number";
    case HeadFault::kCodingNotChunked:
      return "a transfer coding other than chunked";
  }
  return "unknown";
}

std::string Reason(const Fetched& fetched, std::int64_t mostBodyBytes) {
  const std::string status = std::to_string(fetched.status);
  switch (fetched.end) {
    case FetchEnd::kDone:
      return "done";
    case FetchEnd::kBadUrl:
      return "not a URL that can be fetched";
    case FetchEnd::kNoConnection:
      return std::string(fetched.viaProxy ? "no connection to the proxy"
                                          : "no connection") +
             " (name unknown, refused, unreachable, or none within " +
             std::to_string(kWaitSeconds) + " s)";
    case FetchEnd::kTlsRefused:
      return "TLS refused: certificate not trusted or not for this host, "
             "protocol older than TLS 1.2, or handshake failed";
    case FetchEnd::kRequestNotSent:
      return "request not sent within " + std::to_string(kWaitSeconds) + " s";
    case FetchEnd::kNoAnswer:
      return "no answer within " + std::to_string(kWaitSeconds) + " s";
    case FetchEnd::kStatusRefused:
      if (fetched.viaProxy && fetched.status == 407) {
        return "proxy refused: 407";
      }
      return fetched.status > 0 ? "status " + status
                                : "answer head not readable";
    case FetchEnd::kHeadRefused:
      return "answer head refused: " + HeadFaultText(fetched.headFault);
    case FetchEnd::kProxyUnsupported:
      return "proxy not supported (HTTP proxies only)";
    case FetchEnd::kProxyRefused:
      return fetched.status > 0 ? "proxy refused: " + status
                                : "proxy refused: no answer";
    case FetchEnd::kRedirectRefused:
      return "redirect refused (to another scheme, or from https to http)";
    case FetchEnd::kTooManyRedirects:
      return "more than " + std::to_string(kMostRedirects) + " redirects";
    case FetchEnd::kNoFile:
      return "no file can be made for the body";
    case FetchEnd::kBodyIncomplete:
      return "body incomplete";
    case FetchEnd::kBodyTooLarge:
      return "body over " + SizeText(mostBodyBytes);
    case FetchEnd::kTooSlow:
      return "not done within " + std::to_string(kMostFetchSeconds) + " s";
    case FetchEnd::kWriteFailed:
      return "body could not be written";
  }
  return "unknown";
}

}  // namespace

Fetched FetchUrl(std::string_view url, BodySink& sink,
                 std::int64_t mostBodyBytes) {
  const Deadlines deadlines{platform::MonotonicSeconds() + kMostFetchSeconds};
  Fetched fetched;
  std::string current(TrimmedUrl(url));
  for (int redirects = 0;; ++redirects) {
    fetched.lastUrl = current;
    fetched.status = 0;
    fetched.headFault = HeadFault::kNone;
    std::string redirect;
    fetched.end =
        FetchHop(current, sink, mostBodyBytes, deadlines, fetched, redirect);
    if (fetched.end != FetchEnd::kDone || redirect.empty()) {
      break;
    }
    if (redirects == kMostRedirects) {
      fetched.end = FetchEnd::kTooManyRedirects;
      break;
    }
    std::string next(TrimmedUrl(ResolveReference(current, redirect)));
    if (!MayFollow(current, next)) {
      fetched.lastUrl = next;
      fetched.end = FetchEnd::kRedirectRefused;
      break;
    }
    current = std::move(next);
  }
  if (EndedByAWait(fetched.end) && deadlines.WholePassed()) {
    fetched.end = FetchEnd::kTooSlow;
  }
  return fetched;
}

std::string FetchFailureText(std::string_view url, const Fetched& fetched,
                             std::int64_t mostBodyBytes) {
  std::string text = "quorvel: download failed: ";
  text += url;
  if (fetched.lastUrl != TrimmedUrl(url)) {
    text += " (last tried " + fetched.lastUrl + ")";
  }
  text += ": " + Reason(fetched, mostBodyBytes);
  return text;
}

int StartNetwork() {
  // Started once and kept until EndNetwork: each further start would need
  // its own release.
  if (!networkStarted) {
    networkStarted = platform::StartSockets();
  }
  return networkStarted ? 1 : 0;
}

void EndNetwork() {
  if (networkStarted) {
    platform::EndSockets();
    networkStarted = false;
  }
}

int FetchHttpFile(const char* url, const char* filePath) {
  if (url == nullptr || filePath == nullptr) {
    return 0;
  }
  // The body goes into a file of its own beside the target and takes the
  // target's place only once it is whole: a failed download leaves the
  // target as it was.
  const std::string target = filePath;
  BodyFile file(FolderOf(target), target + ".", ".part", target);
  return FetchUrl(url, file).end == FetchEnd::kDone ? 1 : 0;
}
