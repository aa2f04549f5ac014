// The user's proxy settings through WinHTTP: the manual proxy and bypass
// lists as they stand, or what the auto-config script (named or found by
// auto-detection) answers for the URL, within kLookupMilliseconds.
#include "platform/platform.h"
#include "platform/win32/proxy_list.h"
#include "platform/win32/win32_api.h"
// clang-format off
#include <winhttp.h>
// clang-format on

#include <optional>
#include <string>

#include "platform/call_within.h"
#include "platform/happy_eyeballs.h"

namespace platform {
namespace {

// The whole search for and run of an auto-config script may take this long;
// past it the download goes direct, as the GTK backend's look-up does.
constexpr int kLookupMilliseconds = 3000;

// Finding and running an auto-config script may take no longer than this
// per step (name look-up, connection, request, answer).
constexpr int kScriptStepMilliseconds = 2000;

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(
      CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(size > 0 ? static_cast<std::size_t>(size) : 0, L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                        wide.data(), size);
  }
  return wide;
}

std::string Narrow(const wchar_t* text) {
  if (text == nullptr) {
    return {};
  }
  const int size =
      WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) {
    return {};
  }
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), size, nullptr,
                      nullptr);
  narrow.pop_back();
  return narrow;
}

// Where to look for an auto-config script; a copy of the user's settings,
// since the look-up may outlive them.
struct ScriptSource {
  bool autoDetect;
  std::optional<std::wstring> url;
};

// What the auto-config script says for url: the proxy (or empty for a
// direct connection) when a script was found and ran, nothing otherwise.
std::optional<std::string> ProxyFromScript(const ScriptSource& source,
                                           const std::string& url) {
  const HINTERNET session =
      WinHttpOpen(L"Quorvel", WINHTTP_ACCESS_TYPE_NO_PROXY,
                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) {
    return std::nullopt;
  }
  WinHttpSetTimeouts(session, kScriptStepMilliseconds, kScriptStepMilliseconds,
                     kScriptStepMilliseconds, kScriptStepMilliseconds);
  WINHTTP_AUTOPROXY_OPTIONS options = {};
  if (source.url) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = source.url->c_str();
  }
  if (source.autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags =
        WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  WINHTTP_PROXY_INFO answer = {};
  const std::wstring wideUrl = Wide(url);
  std::optional<std::string> proxy;
  if (WinHttpGetProxyForUrl(session, wideUrl.c_str(), &options, &answer)) {
    proxy = answer.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY
                ? proxy_list::ProxyFor(Narrow(answer.lpszProxy),
                                       Narrow(answer.lpszProxyBypass), url)
                : std::string();
    GlobalFree(answer.lpszProxy);
    GlobalFree(answer.lpszProxyBypass);
  }
  WinHttpCloseHandle(session);
  return proxy;
}

// ProxyFromScript on a thread of its own, waited for kLookupMilliseconds:
// a script server that accepts and never answers holds only that thread.
// Nothing at all when the time ran out.
std::optional<std::optional<std::string>> ProxyFromScriptWithin(
    const ScriptSource& source, const std::string& url) {
  const std::int64_t end = MonotonicMilliseconds() + kLookupMilliseconds;
  return CallWithin<std::optional<std::string>>(
      [source, url] { return ProxyFromScript(source, url); },
      [end] { return MonotonicMilliseconds() >= end; },
      static_cast<int>(kDeadlineLookMilliseconds));
}

}  // namespace

std::string DesktopProxyFor(const std::string& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings = {};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) {
    return {};
  }
  std::string proxy;
  bool scripted = false;
  if (settings.fAutoDetect || settings.lpszAutoConfigUrl != nullptr) {
    ScriptSource source{settings.fAutoDetect != FALSE, std::nullopt};
    if (settings.lpszAutoConfigUrl != nullptr) {
      source.url = settings.lpszAutoConfigUrl;
    }
    const std::optional<std::optional<std::string>> answer =
        ProxyFromScriptWithin(source, url);
    // Out of time: direct. As Windows does, a script that cannot be found
    // or run leaves the manual settings in force.
    scripted = !answer || answer->has_value();
    if (answer && *answer) {
      proxy = **answer;
    }
  }
  if (!scripted && settings.lpszProxy != nullptr) {
    proxy = proxy_list::ProxyFor(Narrow(settings.lpszProxy),
                                 Narrow(settings.lpszProxyBypass), url);
  }
  GlobalFree(settings.lpszAutoConfigUrl);
  GlobalFree(settings.lpszProxy);
  GlobalFree(settings.lpszProxyBypass);
  return proxy;
}

}  // namespace platform
