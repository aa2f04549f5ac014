// The fetch as a whole: the redirect loop over one hop at a time (a route,
// then one exchange over it: fetch_route.cpp, fetch_exchange.cpp), and the
// network layer's lifetime. FetchFailureText is in fetch_failure_text.cpp.
#include "check/http_fetch.h"

#include <string>

#include "check/fetch_exchange.h"
#include "check/fetch_route.h"
#include "check/url_parts.h"
#include "check/url_reference.h"
#include "check/waits.h"
#include "platform/platform.h"

namespace {

bool networkStarted = false;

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
    end = ExchangeOverRoute(route, parts, sink, mostBodyBytes, deadlines,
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

}  // namespace

Fetched FetchUrl(std::string_view url, BodySink& sink,
                 std::int64_t mostBodyBytes, const FetchBounds& bounds) {
  const Deadlines deadlines{platform::MonotonicSeconds() + bounds.wholeSeconds,
                            bounds.bodySilenceSeconds};
  Fetched fetched;
  std::string current(TrimmedUrl(url));
  for (int redirects = 0;; ++redirects) {
    fetched.lastUrl = current;
    fetched.status = 0;
    fetched.headFault = HeadFault::kNone;
    fetched.connectFailure = platform::ConnectFailure::kNone;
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
