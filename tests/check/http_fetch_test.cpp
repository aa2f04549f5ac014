/*
 * Tests FetchHttpFile and FetchUrl against a local ScriptedServer. They cover the exact request
 * bytes, which status lines are accepted, how a body is framed by length, chunks or close, and how
 * redirects are followed. They also cover answers split into pieces, resets, oversized heads, and
 * the FetchEnd and failure text reported. Most tests are tables: each case gets a fresh server,
 * checks the return value, what the fixture's folder holds and how many requests arrived, then
 * removes the target so the next case starts from an empty folder. MemorySink replaces the file so
 * that FetchUrl's Open, Write, Keep and Drop calls can be checked directly.
 */
#include <string>
#include <vector>

#include "tests/check/fetch_fixture.h"

namespace {

using test_server::Hold;
using test_server::InPieces;
using test_server::Pause;
using test_server::Reset;
using test_server::ScriptedServer;
using test_server::Send;

// Well below the 9 to 10 seconds of a waited-out read.
constexpr double kWithoutWaitingOut = 5.0;

std::string Port(const ScriptedServer& server) {
  return std::to_string(server.Port());
}

// All seven URLs go to one server, whose single scripted answer serves each connection. The i-th
// recorded request is then matched to the i-th case, so the cases must stay in fetch order. The
// cases expect userinfo and fragments to be dropped, surrounding blanks and CRLF trimmed, a space
// sent as %20, an empty path sent as "/", and even an ftp scheme fetched with a plain GET.
TEST_F(FetchTest, SendsExactlyTheRequestBytes) {
  ScriptedServer server({Send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  const std::string host = "127.0.0.1:" + Port(server);
  const struct {
    std::string url;
    std::string requestLine;
  } cases[] = {
      {"http://" + host + "/dir/version.txt", "GET /dir/version.txt HTTP/1.1"},
      {"http://user:secret@" + host + "/v.txt", "GET /v.txt HTTP/1.1"},
      {"  http://" + host + "/get.php?v=1&b=2  \r\n",
       "GET /get.php?v=1&b=2 HTTP/1.1"},
      {"http://" + host + "/a b#frag ment", "GET /a%20b HTTP/1.1"},
      {"http://" + host, "GET / HTTP/1.1"},
      {"http://" + host + "/", "GET / HTTP/1.1"},
      {"ftp://" + host + "/a", "GET /a HTTP/1.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fetch(c.url), 1) << c.url;
  }
  const std::vector<std::string> requests = server.Requests();
  // ASSERT rather than EXPECT, so that a lost or extra request stops the test before the loop
  // below indexes past either list.
  ASSERT_EQ(requests.size(), std::size(cases));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // Every request is exactly the request line, Accept, Host with the port, and Connection:
    // close, in that order, ending in a blank line and nothing else.
    EXPECT_EQ(requests[i], cases[i].requestLine + "\r\nAccept: */*\r\nHost: " +
                               host + "\r\nConnection: close\r\n\r\n");
  }
}

// One scripted answer and what it must lead to: result is FetchHttpFile's return (1 on success, 0
// on failure), and file is the content TargetContent must then report.
struct AnswerCase {
  const char* name;
  std::string answer;
  int result;
  std::string file;  // "<none>": no file
};

// Declared ahead because the tests below use it before its definition near the end of the file.
void ExpectAnswers(FetchTest& test, const std::vector<AnswerCase>& cases);

TEST_F(FetchTest, AcceptsStatus200And302WithoutATarget) {
  const std::string body = "Content-Length: 4\r\n\r\nbody";
  // A 302 without a Location is stored like a 200, but a 301 without one, and a 307 whose Location
  // is empty, fail. "404 Not 200" checks that a 200 in the reason phrase is not read as the
  // status. The garbage answer passes its length, 20, explicitly because it holds a NUL byte, at
  // which the char-pointer constructor would stop.
  std::vector<AnswerCase> cases = {
      {"200", "HTTP/1.1 200 OK\r\n" + body, 1, "body"},
      {"HTTP/1.0", "HTTP/1.0 200 OK\r\n" + body, 1, "body"},
      {"302 without a target", "HTTP/1.1 302 Found\r\n" + body, 1, "body"},
      {"404", "HTTP/1.1 404 Not Found\r\n" + body, 0, "<none>"},
      {"404 saying 200", "HTTP/1.1 404 Not 200\r\n" + body, 0, "<none>"},
      {"301 without a target", "HTTP/1.1 301 Moved Permanently\r\n" + body, 0,
       "<none>"},
      {"307 with an empty target",
       "HTTP/1.1 307 Temporary Redirect\r\nLocation: \r\n" + body, 0, "<none>"},
      {"garbage", std::string("\x00\xff\x01 garbage\r\n\r\nbody", 20), 0,
       "<none>"},
      {"nothing", "", 0, "<none>"},
  };
  ExpectAnswers(*this, cases);
}

TEST_F(FetchTest, DelimitsTheBodyByLengthChunksOrClose) {
  // Bytes past Content-Length ("EXTRA") are not stored. Header names match in any case, with or
  // without a blank after the colon, and bare LF lines are accepted. Chunk extensions such as
  // ";ext=1" are skipped, and chunked framing takes precedence over a length. With neither, the
  // body runs until the close, even when it is empty.
  std::vector<AnswerCase> cases = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", 1,
       "hello"},
      {"length without blank",
       "HTTP/1.1 200 OK\r\ncontent-length:12\r\n\r\n123456789012", 1,
       "123456789012"},
      {"length in capitals", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: 2\r\n\r\nok",
       1, "ok"},
      {"bare LF head", "HTTP/1.1 200 OK\nContent-Length: 3\n\nabc", 1, "abc"},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
       "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\n\r\n",
       1, "hello, world"},
      {"CHUNKED",
       "HTTP/1.1 200 OK\r\nTRANSFER-ENCODING: "
       "CHUNKED\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       1, "abc"},
      {"chunked wins over length",
       "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n"
       "\r\n3\r\nabc\r\n0\r\n\r\n",
       1, "abc"},
      {"until close", "HTTP/1.1 200 OK\r\n\r\nline 1\r\nline 2\r\n", 1,
       "line 1\r\nline 2\r\n"},
      {"empty until close", "HTTP/1.1 200 OK\r\n\r\n", 1, ""},
  };
  ExpectAnswers(*this, cases);
}

// Framing as HTTP/1.1 has it: interim answers read past, one length, chunked
// only as the last coding, and no CR without its LF.
TEST_F(FetchTest, ReadsTheFramingStrictly) {
  // Status line shared by the cases below; each appends its own header lines to it.
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  // Starts with the blank line that ends the head, so it is appended right after the last header
  // line; the body is one 3-byte chunk and the last chunk.
  const std::string chunks = "\r\n3\r\nabc\r\n0\r\n\r\n";
  // Interim 1xx answers are skipped, except 101, which fails. A length repeated with the same
  // value, even as "2, 2", is accepted, but differing values fail, even on a redirect that is
  // never stored. Chunked must be the last coding and the whole token, though blanks and a
  // trailing comma are allowed. A lone CR fails even where the lengths agree.
  std::vector<AnswerCase> cases = {
      {"100 then 200",
       "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok", 1,
       "ok"},
      {"103 and 102 then 200",
       "HTTP/1.1 103 Early Hints\r\nLink: </s.css>\r\n\r\n"
       "HTTP/1.1 102 Processing\r\n\r\n" +
           ok + "Transfer-Encoding: chunked\r\n" + chunks,
       1, "abc"},
      {"101", "HTTP/1.1 101 Switching Protocols\r\n\r\n" + ok + "\r\nraw", 0,
       "<none>"},
      {"100 then 404", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 No\r\n\r\n",
       0, "<none>"},
      {"the same length twice",
       ok + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nok", 1, "ok"},
      {"two lengths",
       ok + "Content-Length: 44\r\nContent-Length: 6\r\n\r\n" +
           std::string(44, 'x'),
       0, "<none>"},
      {"two lengths in a list", ok + "Content-Length: 6, 44\r\n\r\nabcdef", 0,
       "<none>"},
      {"two lengths on a redirect",
       "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 1\r\n"
       "Content-Length: 2\r\n\r\nx",
       0, "<none>"},
      {"chunked in capitals among blanks",
       ok + "Transfer-Encoding: \t CHUNKED , \r\n" + chunks, 1, "abc"},
      {"gzip then chunked",
       ok + "Transfer-Encoding: gzip, chunked\r\n" + chunks, 0, "<none>"},
      {"notchunked", ok + "Transfer-Encoding: notchunked\r\n" + chunks, 0,
       "<none>"},
      {"gzip over a length",
       ok + "Transfer-Encoding: gzip\r\nContent-Length: 3\r\n\r\nraw", 0,
       "<none>"},
      {"bare CR in a field line",
       ok + "X-A: 1\rContent-Length: 2\r\nContent-Length: 2\r\n\r\nok", 0,
       "<none>"},
  };
  ExpectAnswers(*this, cases);
}

TEST_F(FetchTest, RefusesBadLengthsAndIncompleteBodies) {
  // A length must be plain non-negative decimal that fits in 63 bits and does not exceed the size
  // limit. 1000000001 is refused. A body cut short of its length, a chunked body without its last
  // chunk, a non-hex chunk size, and a head with no blank line all fail and store nothing.
  std::vector<AnswerCase> cases = {
      {"length not a number",
       "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\nbody", 0, "<none>"},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nbody",
       0, "<none>"},
      {"length of 2^63",
       "HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\nbody", 0,
       "<none>"},
      {"length over the limit",
       "HTTP/1.1 200 OK\r\nContent-Length: 1000000001\r\n\r\nbody", 0,
       "<none>"},
      {"shorter than its length",
       "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nbody", 0, "<none>"},
      {"chunked without last chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n", 0,
       "<none>"},
      {"chunk size not hex",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nbody\r\n", 0,
       "<none>"},
      {"head without end", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", 0,
       "<none>"},
  };
  ExpectAnswers(*this, cases);
}

TEST_F(FetchTest, FollowsRedirects) {
  // The final answer at /dir/end.txt; every successful case must end up storing exactly "good".
  const std::string good = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ngood";
  // A redirect's own body is never stored.
  const auto redirect = [](int status, const std::string& location) {
    // Builds a redirect with the given status and Location. Its 4-byte "trap" body must never
    // reach the file, whatever the outcome.
    return "HTTP/1.1 " + std::to_string(status) +
           " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 4\r\n\r\ntrap";
  };
  // requests counts every request the server received, the first included. For "five in a row":
  // /dir/start, /hop/2, /hop/3, /hop/4, /hop/5, /dir/end.txt is 6 requests after 5 redirects, and
  // succeeds. For "six in a row": /dir/start, /hop/1 to /hop/5 is also 6 requests, but the sixth
  // answer would be a sixth redirect, so it fails without fetching /dir/end.txt.
  const struct {
    const char* name;
    int status;
    std::string location;  // on /start; "SELF" stands for the server's URL
    int result;
    std::size_t requests;
  } cases[] = {
      {"301 relative", 301, "end.txt", 1, 2},
      {"302 absolute path", 302, "/dir/end.txt", 1, 2},
      {"303 with dot segments", 303, "/dir/../dir/./end.txt", 1, 2},
      {"307 absolute URL", 307, "SELF/dir/end.txt", 1, 2},
      {"308 network-path", 308, "//SELF/dir/end.txt", 1, 2},
      {"to a scheme of no web", 302, "ftp://127.0.0.1/dir/end.txt", 0, 1},
      {"to no URL", 302, "http://", 0, 1},
      {"five in a row", 302, "/hop/2", 1, 6},
      {"six in a row", 302, "/hop/1", 0, 6},
      {"a loop", 302, "/start", 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built without a script; each path gets its own answer through Answer below, so one server
    // serves every hop of a case.
    ScriptedServer server;
    const std::string self = server.Url("");
    std::string location = c.location;
    if (location.starts_with("SELF")) {
      location = self + location.substr(4);
    } else if (location.starts_with("//SELF")) {
      location = "//" + self.substr(std::string("http://").size()) +
                 location.substr(6);
    }
    server.Answer("/dir/start", {Send(redirect(c.status, location))});
    server.Answer("/dir/end.txt", {Send(good)});
    // Redirects to itself, so the loop case keeps requesting /start until the redirect limit stops
    // it after 6 requests.
    server.Answer("/start", {Send(redirect(302, "/start"))});
    for (int hop = 1; hop < 5; ++hop) {
      server.Answer("/hop/" + std::to_string(hop),
                    {Send(redirect(301, "/hop/" + std::to_string(hop + 1)))});
    }
    server.Answer("/hop/5", {Send(redirect(308, "/dir/end.txt"))});
    // c.name is a const char*, so it is compared through std::string; a bare == would compare
    // pointers.
    EXPECT_EQ(Fetch(server.Url(c.name == std::string("a loop") ? "/start"
                                                               : "/dir/start")),
              c.result);
    EXPECT_EQ(TargetContent(), c.result == 1 ? "good" : "<none>");
    EXPECT_EQ(server.Requests().size(), c.requests);
    // Removes the file so that the next case's TargetContent sees only its own outcome; removing a
    // file that is not there is not an error.
    std::filesystem::remove(Target());
  }
}

// Exactly one request per case: neither a failing answer nor a redirect without a usable Location
// makes the fetch try again.
void ExpectAnswers(FetchTest& test, const std::vector<AnswerCase>& cases) {
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server({Send(c.answer)});
    EXPECT_EQ(test.Fetch(server.Url("/f.txt")), c.result);
    EXPECT_EQ(test.TargetContent(), c.file);
    EXPECT_EQ(server.Requests().size(), 1u);
    std::filesystem::remove(test.Target());
  }
}

TEST_F(FetchTest, ReadsHeadsAndBodiesSplitAcrossReads) {
  // A header field over 10,000 bytes, so that the head cannot arrive in one read and must be
  // gathered across several.
  const std::string longHeader = "X-Long: " + std::string(10000, 'x') + "\r\n";
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    std::string file;
  } cases[] = {
      {"head in pieces",
       {"HTTP/1.1 2", "00 OK\r", "\nContent-Length: 3\r\n", "\r", "\nabc"},
       "abc"},
      {"head longer than one read",
       {"HTTP/1.1 200 OK\r\n" + longHeader + "Content-Length: 3\r\n\r\nabc"},
       "abc"},
      {"length body in pieces",
       {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab", "cd", "ef"},
       "abcdef"},
      {"chunk boundaries inside reads",
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nab",
        "c\r\n1", "0;ext\r", "\n0123456789abcdef\r\n4\r\nwxyz",
        "\r\n0\r\n\r\n"},
       "abc0123456789abcdefwxyz"},
      {"until close with gaps",
       {"HTTP/1.1 200 OK\r\n\r\nfirst ", "second ", "third"},
       "first second third"},
      {"interim answer in pieces",
       {"HTTP/1.1 100 Cont", "inue\r\n\r", "\nHTTP/1.1 200 OK\r\n",
        "Content-Length: 2\r\n\r\nok"},
       "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pieces are sent 30 ms apart. In the chunk case the splits fall inside CRLFs and inside the
    // size line, whose "1" and "0;ext" pieces join into 0x10: 16 bytes, "0123456789abcdef".
    ScriptedServer server(InPieces(c.pieces, 30));
    EXPECT_EQ(Fetch(server.Url("/f.txt")), 1);
    EXPECT_EQ(TargetContent(), c.file);
    std::filesystem::remove(Target());
  }
}

TEST_F(FetchTest, EndOfSendingBodyOutlastsAPauseOverASecond) {
  // A gap that spans a change of the seconds count does not end the body.
  ScriptedServer server(
      InPieces({"HTTP/1.1 200 OK\r\n\r\nbefore ", "after"}, 1100));
  // The body ends only at the close, so the whole "before after" must be stored after the
  // 1.1-second gap.
  EXPECT_EQ(Fetch(server.Url("/f.txt")), 1);
  EXPECT_EQ(TargetContent(), "before after");
}

TEST_F(FetchTest, ReturnsOnceTheBodyIsWholeWithoutWaitingForClose) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
  // Hold keeps the connection open after the answer, so only the length, or the last chunk, can
  // end these fetches in under kWithoutWaitingOut. The chunked answer even stops right after
  // "0\r\n".
  for (const std::string& answer :
       {std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"),
        chunked}) {
    ScriptedServer server({Send(answer), Hold()});
    EXPECT_EQ(Fetch(server.Url("/f.txt")), 1);
    EXPECT_LT(Seconds(), kWithoutWaitingOut);
    EXPECT_EQ(TargetContent(), "ok");
    std::filesystem::remove(Target());
  }
}

TEST_F(FetchTest, AResetConnectionFailsTheDownload) {
  // Resets come mid-head, mid-way through a length body, during a body that would otherwise end at
  // the close, and before any byte. The 50 ms pauses let the sent bytes arrive before the reset.
  // Every case must fail and leave the folder empty.
  const std::vector<test_server::Script> scripts = {
      {Send("HTTP/1.1 200 OK\r\nContent-"), Pause(50), Reset()},
      {Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"), Pause(50),
       Reset()},
      {Send("HTTP/1.1 200 OK\r\n\r\nabc"), Pause(50), Reset()},
      {Reset()},
  };
  for (const auto& script : scripts) {
    ScriptedServer server(script);
    EXPECT_EQ(Fetch(server.Url("/f.txt")), 0);
    EXPECT_EQ(TargetContent(), "<none>");
  }
}

TEST_F(FetchTest, RefusesHeadsOverTheLimit) {
  const std::string header = "X-Filler: " + std::string(1000, 'h') + "\r\n";
  // The filler field goes through Send(header, 70) before the length header; the test expects the
  // head built this way to be refused and nothing stored.
  ScriptedServer server({Send("HTTP/1.1 200 OK\r\n"), Send(header, 70),
                         Send("Content-Length: 1\r\n\r\nx")});
  EXPECT_EQ(Fetch(server.Url("/f.txt")), 0);
  EXPECT_EQ(TargetContent(), "<none>");
}

TEST_F(FetchTest, LeavesAnEarlierFileAsItWasOnFailure) {
  // The target already holds "earlier". A 404 and a short body must both leave it untouched, and
  // TargetContent also fails if a second file is left beside it. Only the whole answer at the end
  // replaces it.
  test_server::WriteWholeFile(Target(), "earlier");
  for (const std::string& answer :
       {std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nnew"),
        std::string("HTTP/1.1 200 OK\r\nContent-Length: 30\r\n\r\nnew")}) {
    ScriptedServer server({Send(answer)});
    EXPECT_EQ(Fetch(server.Url("/f.txt")), 0);
    EXPECT_EQ(TargetContent(), "earlier");
  }
  ScriptedServer server(
      {Send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nnew")});
  EXPECT_EQ(Fetch(server.Url("/f.txt")), 1);
  EXPECT_EQ(TargetContent(), "new");
}

TEST_F(FetchTest, FailsWithoutAServerOrAPlaceForTheFile) {
  // A null URL, a URL with no scheme, one with an empty host, a port nobody listens on, a name
  // under .invalid that cannot resolve, and the broadcast address all fail before any file
  // appears.
  EXPECT_EQ(FetchHttpFile(nullptr, Target().c_str()), 0);
  EXPECT_EQ(Fetch("no scheme here"), 0);
  EXPECT_EQ(Fetch("http:///path"), 0);
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(test_server::UnusedPort()) + "/f";
  EXPECT_EQ(Fetch(refused), 0);
  EXPECT_EQ(Fetch("http://no-such-host.invalid/f.txt"), 0);
  EXPECT_EQ(Fetch("http://255.255.255.255/f.txt"), 0);
  EXPECT_EQ(TargetContent(), "<none>");

  ScriptedServer server(
      {Send("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx")});
  // A target in a folder that does not exist must fail, and the folder must stay empty.
  // TargetContent would flag a created "missing" directory as an extra entry.
  const std::string missingFolder =
      (folder_.Folder() / "missing" / "out.txt").string();
  EXPECT_EQ(FetchHttpFile(server.Url("/f.txt").c_str(), missingFolder.c_str()),
            0);
  EXPECT_EQ(TargetContent(), "<none>");
}

// A sink that keeps the body in memory, answers as told, and notes the
// calls that open and end it.
struct MemorySink final : BodySink {
  // The answers Open, Write and Keep give, set by each case before the fetch.
  bool opens = true;
  bool writes = true;
  bool keeps = true;
  std::string body;
  // Records the sequence as "open ", "keep" and "drop" concatenated; Write is not recorded.
  std::string calls;
  bool Open() override {
    calls += "open ";
    return opens;
  }
  bool Write(std::string_view bytes) override {
    body += bytes;
    return writes;
  }
  bool Keep() override {
    calls += "keep";
    return keeps;
  }
  void Drop() override { calls += "drop"; }
};

// calls shows how each end treats the sink. A refused Open leaves only "open " and no Drop. A
// refused Write leads to Drop, while a refused Keep ends as kWriteFailed with no Drop after it.
// "closed at once" sends an empty answer, so the server closes without a byte and the fetch ends
// as kNoAnswer.
TEST_F(FetchTest, FetchUrlSaysWhyItEnded) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody";
  const struct {
    const char* name;
    std::string answer;  // "": the URL itself is at fault
    std::string url;     // for the URL's own faults
    bool opens, writes, keeps;
    FetchEnd end;
    const char* calls;
  } cases[] = {
      {"whole", ok, "", true, true, true, FetchEnd::kDone, "open keep"},
      {"no scheme", "", "example.com/v.txt", true, true, true,
       FetchEnd::kBadUrl, ""},
      {"refused", "",
       "http://127.0.0.1:" + std::to_string(test_server::UnusedPort()) + "/",
       true, true, true, FetchEnd::kNoConnection, ""},
      {"closed at once", "", "", true, true, true, FetchEnd::kNoAnswer, ""},
      {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nbody", "",
       true, true, true, FetchEnd::kStatusRefused, ""},
      {"short body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nbody", "",
       true, true, true, FetchEnd::kBodyIncomplete, "open drop"},
      {"nowhere to put it", ok, "", false, true, true, FetchEnd::kNoFile,
       "open "},
      {"write refused", ok, "", true, false, true, FetchEnd::kWriteFailed,
       "open drop"},
      {"not kept", ok, "", true, true, false, FetchEnd::kWriteFailed,
       "open keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server({Send(c.answer)});
    MemorySink sink;
    sink.opens = c.opens;
    sink.writes = c.writes;
    sink.keeps = c.keeps;
    // Only cases whose fault is the URL itself carry one; the rest fetch from the server built for
    // them, which the URL cases leave unused.
    const std::string url = c.url.empty() ? server.Url("/f.txt") : c.url;
    const Fetched fetched = FetchUrl(url, sink);
    EXPECT_EQ(fetched.end, c.end);
    // Only a refusal says why no connection was made.
    EXPECT_EQ(fetched.connectFailure, c.end == FetchEnd::kNoConnection
                                          ? platform::ConnectFailure::kRefused
                                          : platform::ConnectFailure::kNone);
    EXPECT_EQ(sink.calls, c.calls);
    if (c.end == FetchEnd::kDone) {
      EXPECT_EQ(sink.body, "body");
    }
  }
}

// A caller's own bounds: a body silent for longer than its silence bound
// fails, and a trickle that outlasts the whole bound fails as too slow,
// though each of its bytes came in time.
TEST_F(FetchTest, CallersBoundsEndASilentBodyAndATrickle) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n";
  // FetchBounds reads as {whole seconds, silence seconds}. "silent" pauses 2200 ms mid-body
  // against a 1-second silence bound. "trickle" sends 6 bytes 700 ms apart, about 4.2 s in all,
  // which outlasts its 2-second whole bound though no gap nears its 10-second silence bound.
  const struct {
    const char* name;
    std::vector<std::string> pieces;
    int pauseMilliseconds;
    FetchBounds bounds;
    FetchEnd end;
    const char* reason;
  } cases[] = {
      {"silent",
       {head + "ab", "cdef"},
       2200,
       {60, 1},
       FetchEnd::kBodyIncomplete,
       "body incomplete"},
      {"trickle",
       {head, "a", "b", "c", "d", "e", "f"},
       700,
       {2, 10},
       FetchEnd::kTooSlow,
       "not done within 2 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(InPieces(c.pieces, c.pauseMilliseconds));
    MemorySink sink;
    const std::string url = server.Url("/f.txt");
    const Fetched fetched = FetchUrl(url, sink, kMostBodyBytes, c.bounds);
    EXPECT_EQ(fetched.end, c.end);
    EXPECT_EQ(sink.calls, "open drop");
    // The text gets the same bounds as the fetch, so that it quotes the 2 s the trickle exceeded,
    // not a default.
    EXPECT_EQ(FetchFailureText(url, fetched, kMostBodyBytes, c.bounds),
              "quorvel: download failed: " + url + ": " + c.reason);
  }
}

TEST(FetchFailureText, NamesTheUrlAndTheReason) {
  // Builds a Fetched from the four fields the cases vary; the rest keep their defaults.
  const auto fetched = [](FetchEnd end, int status, const char* lastUrl,
                          bool viaProxy) {
    Fetched f;
    f.end = end;
    f.status = status;
    f.lastUrl = lastUrl;
    f.viaProxy = viaProxy;
    return f;
  };
  const char* url = "http://h/v.txt";
  // A 407 through a proxy reads as a proxy refusal, and a lastUrl that differs from the URL asked
  // for adds "(last tried …)". The size limit is printed in MiB or KiB as it divides. The calls
  // without bounds give "10 s" for a connection and "60 s" for the whole fetch, with 5 as the
  // redirect limit.
  const struct {
    Fetched fetched;
    std::int64_t most;
    const char* line;
  } cases[] = {
      {fetched(FetchEnd::kStatusRefused, 404, url, false), kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: status 404"},
      {fetched(FetchEnd::kStatusRefused, 407, url, true), kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: proxy refused: 407"},
      {fetched(FetchEnd::kProxyRefused, 403, "https://h/v.txt", true),
       kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt (last tried "
       "https://h/v.txt): proxy refused: 403"},
      {fetched(FetchEnd::kBodyTooLarge, 200, url, false), 1024 * 1024,
       "quorvel: download failed: http://h/v.txt: body over 1 MiB"},
      {fetched(FetchEnd::kBodyTooLarge, 200, url, false), 64 * 1024,
       "quorvel: download failed: http://h/v.txt: body over 64 KiB"},
      {[&] {
         // An immediately invoked lambda, for fields the helper does not set.
         Fetched f = fetched(FetchEnd::kHeadRefused, 200, url, false);
         f.headFault = HeadFault::kCodingNotChunked;
         return f;
       }(),
       kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: answer head refused: a "
       "transfer coding other than chunked"},
      {[&] {
         Fetched f = fetched(FetchEnd::kNoConnection, 0, url, true);
         f.connectFailure = platform::ConnectFailure::kRefused;
         return f;
       }(),
       kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: no connection to the proxy: "
       "refused"},
      {[&] {
         Fetched f = fetched(FetchEnd::kNoConnection, 0, url, false);
         f.connectFailure = platform::ConnectFailure::kTimedOut;
         return f;
       }(),
       kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: no connection: none within "
       "10 s"},
      {fetched(FetchEnd::kTooSlow, 200, url, false), kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: not done within 60 s"},
      {fetched(FetchEnd::kTooManyRedirects, 302, url, false), kMostBodyBytes,
       "quorvel: download failed: http://h/v.txt: more than 5 redirects"},
  };
  for (const auto& c : cases) {
    // No bounds are passed here, so the texts quote the defaults.
    EXPECT_EQ(FetchFailureText(url, c.fetched, c.most), c.line);
  }
}

}  // namespace
