// One exchange of a fetch over an open route: the GET request out, the answer
// head read past any interim answers, and then the body into a sink, or the
// target of a redirect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "check/fetch_route.h"
#include "check/http_fetch.h"
#include "check/url_parts.h"
#include "check/waits.h"
#include "platform/connection_layer.h"
#include "platform/platform.h"

// Room for the longest head and the read that completes it, taken once:
// grown step by step, the string would come to hold twice the limit.
std::string AnswerBuffer();

// Reads from a layer until a final answer head is whole, by deadline, into
// bytes: a server's answer from the connection's top layer, a proxy's from
// the layer under its tunnel. Interim (1xx) heads are read past and dropped
// from the front of bytes; they count against the same kMostHeadBytes. The
// final head's length, or 0 when none came whole.
std::size_t ReadFinalAnswerHead(platform::ConnectionLayer& from,
                                std::string& bytes, std::int64_t deadline);

// The request for parts over route, and its answer: kDone with the body
// whole in sink, or kDone with redirect set to a redirect's target (the
// redirect's own body is never read), or why not. headDeadline bounds the
// wait for the head (the handshake counted against it); every other wait
// is the deadlines' own. The sink gets Open only for an accepted answer, and
// then Keep or Drop.
FetchEnd ExchangeOverRoute(const Route& route, const UrlParts& parts,
                           BodySink& sink, std::int64_t mostBodyBytes,
                           const Deadlines& deadlines,
                           std::int64_t headDeadline, Fetched& fetched,
                           std::string& redirect);
