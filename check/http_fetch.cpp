#include "check/http_fetch.h"

#include <array>
#include <string>

#include "check/answer_head.h"
#include "check/body_decoder.h"
#include "check/body_file.h"
#include "check/connection.h"
#include "check/url_parts.h"
#include "platform/platform.h"

namespace {

// Every read takes at most this many bytes.
constexpr std::size_t kReadBlockBytes = 2048;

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

// Reads until the answer head is whole, by deadline, into bytes. The head's
// length, or 0 when it did not come whole (or grew too long).
std::size_t ReadAnswerHeadBytes(platform::Connection* connection,
                                std::string& bytes, std::int64_t deadline) {
  std::array<char, kReadBlockBytes> block;
  std::size_t resumeAt = 0;
  while (bytes.size() < kMostHeadBytes) {
    const platform::Received read = platform::ReceiveSomeBytes(
        connection, block.data(), block.size(), deadline);
    if (read.end != platform::ReceiveEnd::kBytes) {
      return FindAnswerHeadEnd(bytes, true, resumeAt);
    }
    bytes.append(block.data(), read.count);
    const std::size_t length = FindAnswerHeadEnd(bytes, false, resumeAt);
    if (length > 0) {
      return length <= kMostHeadBytes ? length : 0;
    }
  }
  return 0;
}

// Decodes piece into the sink. False when the sink refused bytes.
bool TakeBodyPiece(BodyDecoder& decoder, std::string_view piece,
                   BodySink& sink) {
  while (!piece.empty() && decoder.verdict == BodyVerdict::kNeedMore) {
    const std::string_view data = TakeBodyBytes(decoder, piece);
    if (!data.empty() && !sink.Write(data)) {
      return false;
    }
  }
  return true;
}

// Takes the body, starting with the bytes that came with the head, into the
// sink, each read within a wait of its own.
FetchEnd ReceiveBody(platform::Connection* connection, const UrlParts& parts,
                     BodyDecoder& decoder, std::string_view firstBytes,
                     BodySink& sink) {
  if (!TakeBodyPiece(decoder, firstBytes, sink)) {
    return FetchEnd::kWriteFailed;
  }
  std::array<char, kReadBlockBytes> block;
  while (decoder.verdict == BodyVerdict::kNeedMore) {
    const platform::Received read = platform::ReceiveSomeBytes(
        connection, block.data(), BytesWanted(decoder, block.size()),
        WaitDeadline());
    switch (read.end) {
      case platform::ReceiveEnd::kBytes:
        if (!TakeBodyPiece(decoder, {block.data(), read.count}, sink)) {
          return FetchEnd::kWriteFailed;
        }
        break;
      case platform::ReceiveEnd::kClosed:
        EndBodyStream(decoder);
        break;
      case platform::ReceiveEnd::kTimedOut:
        // Over TLS only the server's close_notify ends a body: silence
        // might be someone on the path holding the rest back.
        if (parts.tls) {
          return FetchEnd::kBodyIncomplete;
        }
        EndBodyStream(decoder);
        break;
      case platform::ReceiveEnd::kFailed:
        // A reset or cut connection ends the body: it is not known whole.
        return FetchEnd::kBodyIncomplete;
    }
  }
  return decoder.verdict == BodyVerdict::kComplete ? FetchEnd::kDone
                                                   : FetchEnd::kBodyIncomplete;
}

// Everything after the connection is made: TLS, request, head, body.
FetchEnd FetchOverConnection(platform::Connection* connection,
                             const UrlParts& parts, BodySink& sink) {
  // The handshake counts against the wait for the head.
  const std::int64_t headDeadline = WaitDeadline();
  if (parts.tls && !platform::StartTls(connection, parts.host, headDeadline)) {
    return FetchEnd::kTlsRefused;
  }
  if (!SendRequest(connection, RequestBytes(parts))) {
    return FetchEnd::kRequestNotSent;
  }
  // Room for the longest head and the read that completes it, taken once:
  // grown step by step, the string would come to hold twice the limit.
  std::string answer;
  answer.reserve(kMostHeadBytes + kReadBlockBytes);
  const std::size_t headLength =
      ReadAnswerHeadBytes(connection, answer, headDeadline);
  if (headLength == 0) {
    return FetchEnd::kNoAnswer;
  }
  const std::string_view head = std::string_view(answer).substr(0, headLength);
  const AnswerHead answerHead = ReadAnswerHead(head);
  if (!answerHead.accepted) {
    return FetchEnd::kStatusRefused;
  }
  BodyDecoder decoder =
      StartBody(answerHead.bodyMode, answerHead.contentLength);
  if (decoder.verdict == BodyVerdict::kFailed) {
    return FetchEnd::kBodyIncomplete;
  }
  if (!sink.Open()) {
    return FetchEnd::kNoFile;
  }
  FetchEnd end = ReceiveBody(connection, parts, decoder,
                             std::string_view(answer).substr(headLength), sink);
  if (end == FetchEnd::kDone && !sink.Keep()) {
    end = FetchEnd::kWriteFailed;
  } else if (end != FetchEnd::kDone) {
    sink.Drop();
  }
  return end;
}

}  // namespace

FetchEnd FetchUrl(std::string_view url, BodySink& sink) {
  UrlParts parts;
  if (!SplitUrl(url, parts)) {
    return FetchEnd::kBadUrl;
  }
  platform::Connection* connection =
      platform::OpenConnection(parts.host, parts.port, WaitDeadline());
  if (connection == nullptr) {
    return FetchEnd::kNoConnection;
  }
  const FetchEnd end = FetchOverConnection(connection, parts, sink);
  platform::CloseConnection(connection);
  return end;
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
  return FetchUrl(url, file) == FetchEnd::kDone ? 1 : 0;
}
