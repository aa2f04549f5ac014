// The user's proxy settings as WinHTTP reads them, written where it reads
// them: the connection settings record under HKCU's Internet Settings (Wine
// reads that record alone; Windows keeps the plain values beside it too).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_api.h"
#include "tests/support/scripted_server.h"

namespace {

constexpr char kSettingsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr char kConnectionsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
    "Settings\\Connections";
constexpr char kRecord[] = "DefaultConnectionSettings";

// The record's flags.
constexpr DWORD kDirect = 1;
constexpr DWORD kManual = 2;
constexpr DWORD kScript = 4;
constexpr DWORD kAutoDetect = 8;

struct Settings {
  DWORD flags;
  std::string proxy;
  std::string bypass;
  std::string script;
};

void AppendCounted(std::string& record, const std::string& text) {
  const auto length = static_cast<std::uint32_t>(text.size());
  record.append(reinterpret_cast<const char*>(&length), sizeof length);
  record += text;
}

class DesktopProxy : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kConnectionsKey, kRecord);
    for (const char* name :
         {"ProxyEnable", "ProxyServer", "ProxyOverride", "AutoConfigURL"}) {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kSettingsKey, name);
    }
  }

  static void Write(const Settings& settings) {
    // Version, change counter, flags, then the three counted texts.
    std::string record;
    for (const std::uint32_t word :
         {0x46u, 0u, std::uint32_t{settings.flags}}) {
      record.append(reinterpret_cast<const char*>(&word), sizeof word);
    }
    AppendCounted(record, settings.proxy);
    AppendCounted(record, settings.bypass);
    AppendCounted(record, settings.script);
    record.append(32, '\0');
    ASSERT_EQ(
        RegSetKeyValueA(HKEY_CURRENT_USER, kConnectionsKey, kRecord, REG_BINARY,
                        record.data(), static_cast<DWORD>(record.size())),
        ERROR_SUCCESS);

    const DWORD enable = (settings.flags & kManual) != 0 ? 1 : 0;
    RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, "ProxyEnable", REG_DWORD,
                    &enable, sizeof enable);
    const std::pair<const char*, const std::string*> texts[] = {
        {"ProxyServer", &settings.proxy},
        {"ProxyOverride", &settings.bypass},
        {"AutoConfigURL", &settings.script}};
    for (const auto& [name, text] : texts) {
      RegSetKeyValueA(HKEY_CURRENT_USER, kSettingsKey, name, REG_SZ,
                      text->c_str(), static_cast<DWORD>(text->size() + 1));
    }
  }
};

TEST_F(DesktopProxy, ManualListsChooseByScheme) {
  Write({kManual, "http=web:8080;https=tls:8443", "<local>;*.lan", ""});
  const std::pair<const char*, const char*> cases[] = {
      {"http://example.com/version.txt", "http://web:8080"},
      {"https://example.com/version.txt", "http://tls:8443"},
      {"http://intranet/version.txt", ""},
      {"https://printer.lan/version.txt", ""},
  };
  for (const auto& [url, proxy] : cases) {
    EXPECT_EQ(platform::DesktopProxyFor(url), proxy) << url;
  }
}

TEST_F(DesktopProxy, NothingConfiguredOrDirectIsDirect) {
  // Without a record WinHTTP reports auto-detection on; nothing is found.
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/"), "");
  Write({kDirect, "", "", ""});
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/"), "");
  // A manual list switched off counts for nothing.
  Write({kDirect | kAutoDetect, "off:1", "", ""});
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/"), "");
}

TEST_F(DesktopProxy, ScriptAnswersForTheUrl) {
  const std::string script =
      "function FindProxyForURL(url, host) {\n"
      "  if (host == \"direct.example\") return \"DIRECT\";\n"
      "  return \"PROXY scripted:3128\";\n"
      "}\n";
  test_server::ScriptedServer server(
      {test_server::Send("HTTP/1.1 200 OK\r\nContent-Type: "
                         "application/x-ns-proxy-autoconfig\r\n"
                         "Content-Length: " +
                         std::to_string(script.size()) + "\r\n\r\n" + script)});
  Write({kManual | kScript, "manual:8080", "", server.Url("/proxy.pac")});
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/version.txt"),
            "http://scripted:3128");
  // The script's DIRECT wins over the manual list.
  EXPECT_EQ(platform::DesktopProxyFor("http://direct.example/version.txt"), "");
}

TEST_F(DesktopProxy, ScriptOutOfReachLeavesTheManualList) {
  const std::string unreachable =
      "http://127.0.0.1:" + std::to_string(test_server::UnusedPort()) +
      "/proxy.pac";
  Write({kManual | kScript, "manual:8080", "", unreachable});
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/"),
            "http://manual:8080");
}

// WinHTTP's own time-outs do not bound a script server that accepts and
// then says nothing; the look-up gives up after its 3 s and goes direct,
// not to the manual list.
TEST_F(DesktopProxy, ScriptServerThatNeverAnswersGoesDirectWithin3s) {
  test_server::ScriptedServer server({test_server::Hold()});
  Write({kManual | kScript, "manual:8080", "", server.Url("/proxy.pac")});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform::DesktopProxyFor("http://example.com/"), "");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_GE(seconds, 2.9);
  EXPECT_LE(seconds, 4.0);
}

}  // namespace
