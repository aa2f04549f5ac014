// One exchange of a fetch:
//   AnswerBuffer, ReadFinalAnswerHead  the head, interim answers read past
//   TakeBodyPiece, ReceiveBody         the body, read by the decoder's wants
//   ExchangeOverRoute                  request, head, then body or redirect
#include "check/fetch_exchange.h"

#include <array>
#include <string_view>

#include "check/answer_head.h"
#include "check/body_decoder.h"

namespace {

// A read of the head takes at most this many bytes, past the head's end too:
// the answer's buffer holds the longest head and one such read.
constexpr std::size_t kHeadReadBytes = 2048;
// A read of the body takes at most this many bytes, on the stack: four TLS
// records, so that a large body costs few calls.
constexpr std::size_t kBodyReadBytes = 64 * 1024;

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
  std::array<char, kBodyReadBytes> block;
  while (end == FetchEnd::kDone && decoder.verdict == BodyVerdict::kNeedMore) {
    const platform::Received read = platform::ReceiveSomeBytes(
        connection, block.data(), BytesWanted(decoder, block.size()),
        deadlines.BodyWait());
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

}  // namespace

std::string AnswerBuffer() {
  std::string answer;
  answer.reserve(kMostHeadBytes + kHeadReadBytes);
  return answer;
}

std::size_t ReadFinalAnswerHead(platform::ConnectionLayer& from,
                                std::string& bytes, std::int64_t deadline) {
  std::array<char, kHeadReadBytes> block;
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
    const platform::Received read =
        from.ReceiveSome(block.data(), block.size(), deadline);
    if (read.end != platform::ReceiveEnd::kBytes) {
      return 0;
    }
    bytes.append(block.data(), read.count);
  }
}

FetchEnd ExchangeOverRoute(const Route& route, const UrlParts& parts,
                           BodySink& sink, std::int64_t mostBodyBytes,
                           const Deadlines& deadlines,
                           std::int64_t headDeadline, Fetched& fetched,
                           std::string& redirect) {
  const std::string request = RequestBytes(
      parts, route.absoluteForm,
      route.absoluteForm ? route.proxyAuthorization : std::string());
  if (!platform::SendAllBytes(route.connection, request.data(), request.size(),
                              deadlines.Wait())) {
    return FetchEnd::kRequestNotSent;
  }
  std::string answer = AnswerBuffer();
  const std::size_t headLength =
      ReadFinalAnswerHead(*route.connection->top, answer, headDeadline);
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
