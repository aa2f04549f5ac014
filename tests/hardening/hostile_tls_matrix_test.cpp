// The hostile-TLS matrix: one table, each row a server's TLS behaviour and
// the one result it must get. Every row runs twice against servers of its
// own: a download into a target file (result, what the target's folder
// holds, how long it took) and a whole update check in muted mode (its
// outcome, and an empty temporary directory afterwards). Only the test root
// is trusted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "check/http_fetch.h"
#include "data/tables.h"
#include "platform/platform.h"
#include "tests/hardening/check_outcome.h"
#include "tests/hardening/matrix_rows.h"
#include "tests/support/http_answers.h"
#include "tests/support/scripted_server.h"
#include "tests/support/test_certificates.h"
#include "tests/support/fetch_file.h"
#include "tests/support/test_environment.h"
#include "tests/support/tls_scripted_server.h"

namespace {

using test_server::EndWithoutCloseNotify;
using test_server::OkWithLength;
using test_server::Script;
using test_server::ScriptedServer;
using test_server::Send;
using test_server::TestCertificates;
using test_server::TlsHandshake;
using test_server::TlsIdentity;
using test_server::TlsOptions;
using test_server::TlsScriptedServer;
using test_server::TlsVersion;

// How long a row may take: well within one 10-second wait, or a wait of
// 9 to 10 s of the monotonic clock. kServersOwn is within one wait too, but
// the plain server first waits seconds of its own for a request that
// never ends (a TLS hello), so that row runs with the slow ones.
enum class Wait { kNone, kServersOwn, kOneTenSecondWait };

const std::string kVersionFile =
    "102\r\nhttps://example.invalid/setup.exe\r\nNONE\r\n";
const std::string kChangeLog = "one\r\ntwo\r\nthree";

// The server a row's hostile file comes from.
struct Hostile {
  // The identity it presents, chosen from the test set.
  const TlsIdentity TestCertificates::*identity = &TestCertificates::good;
  TlsVersion oldest = TlsVersion::k1_2;
  TlsVersion newest = TlsVersion::k1_3;
  TlsHandshake handshake = TlsHandshake::kComplete;
  bool plainHttp = false;  // a plain-HTTP server where TLS is expected
  // What it answers, given the body it should serve.
  Script (*answer)(const std::string& body) = [](const std::string& body) {
    return Script{Send(OkWithLength(body))};
  };
};

struct Row {
  const char* name;
  Hostile server;
  const char* host;  // as the URL spells it
  bool onChangeLog;  // the change log is hostile; the version file is good
  int result;        // of the download: 1 leaves the body at the target
  int checkEnd;      // outcome code, or kFoundUpdate
  Wait wait = Wait::kNone;
};

Script HeadThenCut(const std::string& head, const std::string& body) {
  return Script{Send(head + body), EndWithoutCloseNotify()};
}

std::vector<Row> Matrix() {
  using C = TestCertificates;
  return {
      {"valid_for_the_name", {}, "localhost", false, 1, kFoundUpdate},
      {"valid_for_the_ip_literal", {}, "127.0.0.1", false, 1, kFoundUpdate},
      {"valid_through_an_intermediate",
       {.identity = &C::throughIntermediate},
       "localhost",
       false,
       1,
       kFoundUpdate},
      {"intermediate_not_sent",
       {.identity = &C::intermediateNotSent},
       "localhost",
       false,
       0,
       1},
      {"unknown_issuer",
       {.identity = &C::unknownIssuer},
       "localhost",
       false,
       0,
       1},
      {"self_signed", {.identity = &C::selfSigned}, "localhost", false, 0, 1},
      {"expired", {.identity = &C::expired}, "localhost", false, 0, 1},
      {"not_yet_valid",
       {.identity = &C::notYetValid},
       "localhost",
       false,
       0,
       1},
      {"wrong_host_name",
       {.identity = &C::otherHost},
       "localhost",
       false,
       0,
       1},
      {"ip_literal_not_in_the_certificate",
       {.identity = &C::dnsNameOnly},
       "127.0.0.1",
       false,
       0,
       1},
      // The subject's CN names no host: only the subjectAltName does.
      {"host_named_only_in_the_cn",
       {.identity = &C::commonNameOnly},
       "localhost",
       false,
       0,
       1},
      // "*", "local*" and "*host": a lone or partial wildcard names nothing.
      {"lone_and_partial_wildcards",
       {.identity = &C::badNames},
       "localhost",
       false,
       0,
       1},
      {"ip_literal_only_as_a_dns_name",
       {.identity = &C::badNames},
       "127.0.0.1",
       false,
       0,
       1},
      {"tls_1_0_and_1_1_only",
       {.oldest = TlsVersion::k1_0, .newest = TlsVersion::k1_1},
       "localhost",
       false,
       0,
       1},
      {"tls_1_2_only",
       {.newest = TlsVersion::k1_2},
       "localhost",
       false,
       1,
       kFoundUpdate},
      {"stalls_mid_handshake",
       {.handshake = TlsHandshake::kStall},
       "localhost",
       false,
       0,
       1,
       Wait::kOneTenSecondWait},
      {"resets_mid_handshake",
       {.handshake = TlsHandshake::kReset},
       "localhost",
       false,
       0,
       1},
      {"garbage_for_a_server_hello",
       {.handshake = TlsHandshake::kGarbage},
       "localhost",
       false,
       0,
       1},
      {"plain_http_on_the_tls_port",
       {.plainHttp = true},
       "localhost",
       false,
       0,
       1,
       Wait::kServersOwn},
      {"until_close_ended_with_close_notify",
       {.answer =
            [](const std::string& body) {
              return Script{Send("HTTP/1.1 200 OK\r\n\r\n" + body)};
            }},
       "localhost",
       false,
       1,
       kFoundUpdate},
      {"until_close_cut_without_close_notify",
       {.answer =
            [](const std::string& body) {
              return HeadThenCut("HTTP/1.1 200 OK\r\n\r\n", body);
            }},
       "localhost",
       false,
       0,
       1},
      {"length_cut_without_close_notify",
       {.answer =
            [](const std::string& body) {
              return HeadThenCut("HTTP/1.1 200 OK\r\nContent-Length: " +
                                     std::to_string(body.size() + 10) +
                                     "\r\n\r\n",
                                 body);
            }},
       "localhost",
       false,
       0,
       1},
      // The length delimits the body: a missing close_notify after it cuts
      // nothing off.
      {"length_whole_then_cut",
       {.answer =
            [](const std::string& body) {
              return HeadThenCut("HTTP/1.1 200 OK\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n",
                                 body);
            }},
       "localhost",
       false,
       1,
       kFoundUpdate},
      {"chunked_cut_without_close_notify",
       {.answer =
            [](const std::string& body) {
              return HeadThenCut(
                  "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                  "2\r\n" + body.substr(0, 2) + "\r\n");
            }},
       "localhost",
       false,
       0,
       1},
      {"head_cut_without_close_notify",
       {.answer =
            [](const std::string&) {
              return HeadThenCut("HTTP/1.1 200 OK\r\nContent-Le", "");
            }},
       "localhost",
       false,
       0,
       1},
      // Redirects never lead from https down to plain http.
      {"redirect_to_plain_http",
       {.answer =
            [](const std::string&) {
              return Script{
                  Send("HTTP/1.1 301 Moved Permanently\r\nLocation: "
                       "http://localhost:1/version.txt\r\nContent-Length: "
                       "0\r\n\r\n")};
            }},
       "localhost",
       false,
       0,
       1},
      {"change_log_from_an_unknown_issuer",
       {.identity = &C::unknownIssuer},
       "localhost",
       true,
       0,
       5},
      {"change_log_cut_without_close_notify",
       {.answer =
            [](const std::string& body) {
              return HeadThenCut("HTTP/1.1 200 OK\r\n\r\n", body);
            }},
       "localhost",
       true,
       0,
       5},
  };
}

// Test names and failure messages show the row's name.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::unique_ptr<ScriptedServer> StartServer(const Hostile& hostile,
                                            const std::string& body) {
  const TestCertificates& certificates = test_server::SharedTestCertificates();
  if (hostile.plainHttp) {
    return std::make_unique<ScriptedServer>(hostile.answer(body));
  }
  TlsOptions options{certificates.*hostile.identity, hostile.oldest,
                     hostile.newest, hostile.handshake};
  return std::make_unique<TlsScriptedServer>(options, hostile.answer(body));
}

// The row's servers: the hostile one, and for a change-log row a good one
// for the version file that names the hostile change log.
class RowServers {
 public:
  explicit RowServers(const Row& row) {
    const TestCertificates& certificates =
        test_server::SharedTestCertificates();
    if (!row.onChangeLog) {
      hostile_ = StartServer(row.server, kVersionFile);
      versionUrl_ = HttpsUrl(*hostile_, row.host, "/version.txt");
      hostileUrl_ = versionUrl_;
      return;
    }
    hostile_ = StartServer(row.server, kChangeLog);
    hostileUrl_ = HttpsUrl(*hostile_, row.host, "/changes.txt");
    good_ = std::make_unique<TlsScriptedServer>(
        TlsOptions{certificates.good},
        Script{
            Send(OkWithLength("102\r\nhttps://example.invalid/setup.exe\r\n" +
                              hostileUrl_ + "\r\n"))});
    versionUrl_ = HttpsUrl(*good_, "localhost", "/version.txt");
  }
  const std::string& VersionUrl() const { return versionUrl_; }
  const std::string& HostileUrl() const { return hostileUrl_; }

 private:
  // Also for the plain server: the client is told to speak TLS to it.
  static std::string HttpsUrl(const ScriptedServer& server,
                              const std::string& host,
                              const std::string& target) {
    return "https://" + host + ":" + std::to_string(server.Port()) + target;
  }

  std::unique_ptr<ScriptedServer> hostile_;
  std::unique_ptr<ScriptedServer> good_;
  std::string versionUrl_;
  std::string hostileUrl_;
};

class HostileTls : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    test_server::TrustOnlyTestRoot(test_server::SharedTestCertificates());
    ASSERT_EQ(StartNetwork(), 1);
  }
  void TearDown() override { EndNetwork(); }
};

TEST_P(HostileTls, GetsItsOneDefinedResult) {
  const Row& row = GetParam();

  // The download alone, into a target in a folder of its own.
  const std::filesystem::path folder = test_server::NewTestFolder();
  const std::filesystem::path target = folder / "target.txt";
  int result = 0;
  double seconds = 0;
  {
    RowServers servers(row);
    const auto start = std::chrono::steady_clock::now();
    result =
        FetchHttpFile(servers.HostileUrl().c_str(), target.string().c_str());
    seconds = SecondsSince(start);
  }
  EXPECT_EQ(result, row.result);
  if (row.result == 1) {
    EXPECT_EQ(test_server::ReadWholeFile(target),
              row.onChangeLog ? kChangeLog : kVersionFile);
  } else {
    EXPECT_TRUE(test_server::FolderEntries(folder).empty());
  }
  if (row.wait != Wait::kOneTenSecondWait) {
    EXPECT_LT(seconds, kShortestTenSecondWait);
  } else {
    EXPECT_GE(seconds, kShortestTenSecondWait - 0.5);
    EXPECT_LE(seconds, kLongestTenSecondWait);
  }
  std::filesystem::remove_all(folder);

  // The whole check, in muted mode, with the same server behaviour.
  test_server::TemporaryDirectoryScope temporary;
  int checkEnd = 0;
  {
    RowServers servers(row);
    checkEnd = RunMutedCheck(servers.VersionUrl());
  }
  EXPECT_EQ(checkEnd, row.checkEnd);
  EXPECT_TRUE(test_server::FolderEntries(temporary.Folder()).empty())
      << "the check left files in the temporary directory";

  std::printf(
      "| %-36s | %d | %6.2f s | %7s |\n", row.name, result, seconds,
      checkEnd == kFoundUpdate ? "update" : std::to_string(checkEnd).c_str());
}

INSTANTIATE_TEST_SUITE_P(Quick, HostileTls,
                         ::testing::ValuesIn(RowsThat(Matrix(), false)),
                         RowName<Row>);
INSTANTIATE_TEST_SUITE_P(Slow, HostileTls,
                         ::testing::ValuesIn(RowsThat(Matrix(), true)),
                         RowName<Row>);

// The name rule at the seam, for names no resolver knows: the connection
// goes to the loopback server, TLS asks for the row's name.
TEST(TlsNames, OnlyTheSubjectAltNameNamesAHostAndWildcardsNameOneLabel) {
  const TestCertificates& certificates = test_server::SharedTestCertificates();
  test_server::TrustOnlyTestRoot(certificates);
  ASSERT_EQ(StartNetwork(), 1);
  using C = TestCertificates;
  const struct {
    const TlsIdentity TestCertificates::*identity;
    const char* name;
    bool accepted;
  } rows[] = {
      {&C::good, "LocalHost", true},
      {&C::good, "localhost.", true},
      {&C::wildcard, "update.example.test", true},
      {&C::wildcard, "UPDATE.Example.TEST", true},
      {&C::wildcard, "example.test", false},
      {&C::wildcard, "a.update.example.test", false},
      {&C::commonNameOnly, "localhost", false},
      {&C::badNames, "update.test", false},
      {&C::badNames, "example.com", false},
      {&C::badNames, "update.example.test", false},
      {&C::badNames, "www.files.example", false},
  };
  for (const auto& row : rows) {
    const TlsIdentity& identity = certificates.*row.identity;
    SCOPED_TRACE(identity.certificate.filename().string() + " as " + row.name);
    TlsScriptedServer server(TlsOptions{identity},
                             Script{Send(OkWithLength("x"))});
    const std::int64_t deadline = platform::MonotonicSeconds() + 5;
    platform::Connection* connection =
        platform::OpenConnection("127.0.0.1", server.Port(), deadline);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(platform::StartTls(connection, row.name, deadline), row.accepted);
    platform::CloseConnection(connection);
  }
  EndNetwork();
}

// What goes over the wire: the request as over plain HTTP, the host name as
// SNI and none for an address literal, the Host line without the default
// port.
TEST(TlsRequest, CarriesTheHostAsSniAndTheHostLine) {
  const TestCertificates& certificates = test_server::SharedTestCertificates();
  test_server::TrustOnlyTestRoot(certificates);
  ASSERT_EQ(StartNetwork(), 1);
  TlsScriptedServer server(TlsOptions{certificates.good},
                           Script{Send(OkWithLength("x"))});
  const std::filesystem::path folder = test_server::NewTestFolder();
  const std::string target = (folder / "out.txt").string();
  const std::string port = std::to_string(server.Port());
  ASSERT_EQ(FetchHttpFile(("HTTPS://localhost:" + port + "/v.txt?a=1").c_str(),
                          target.c_str()),
            1);
  ASSERT_EQ(FetchHttpFile(("https://127.0.0.1:" + port + "/").c_str(),
                          target.c_str()),
            1);
  EndNetwork();
  std::filesystem::remove_all(folder);

  const auto requests = server.Requests();
  const auto connections = server.Connections();
  ASSERT_EQ(requests.size(), 2u);
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_EQ(requests[0],
            "GET /v.txt?a=1 HTTP/1.1\r\nAccept: */*\r\nHost: localhost:" +
                port + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(connections[0].serverName, "localhost");
  EXPECT_EQ(connections[1].serverName, "");
  for (const auto& connection : connections) {
    EXPECT_TRUE(connection.protocol == "TLSv1.2" ||
                connection.protocol == "TLSv1.3")
        << connection.protocol;
  }
}

}  // namespace
