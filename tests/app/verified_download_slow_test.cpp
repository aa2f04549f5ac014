// A publisher that trickles the installer a byte every 40 s: the download
// fails at its 30-second silence bound, long before the byte would come.
#include "tests/app/verified_download_fixture.h"

namespace {

TEST_F(VerifiedDownloadTest, ATrickleFailsAtTheSilenceBound) {
  const PublisherKey key;
  test_server::Script trickle = {
      test_server::Send("HTTP/1.1 200 OK\r\nContent-Length: " +
                        std::to_string(kInstaller.size()) + "\r\n\r\n" +
                        kInstaller.substr(0, 1))};
  for (std::size_t at = 1; at < kInstaller.size(); ++at) {
    trickle.push_back(test_server::Pause(40000));
    trickle.push_back(test_server::Send(kInstaller.substr(at, 1)));
  }
  server_.Answer("/setup.sh", trickle);
  Run(Pinned(server_.Url("/setup.sh"), HexSha256(kInstaller),
             kInstaller.size()),
      &key, key.KeyLine());
  ExpectRefused("T0\nT49");
}

}  // namespace
