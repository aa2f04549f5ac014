// The user's proxy settings through WinHTTP: the manual proxy and bypass
// lists as they stand, or what the auto-config script (named or found by
// auto-detection) answers for the URL.
#include "platform/platform.h"
#include "platform/win32/proxy_list.h"
#include "platform/win32/win32_api.h"
// clang-format off
#include <winhttp.h>
// clang-format on

#include <string>

namespace platform {
namespace {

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

// What the auto-config script says for url: true and the proxy (or empty
// for a direct connection) when a script was found and ran.
bool ProxyFromScript(const WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& settings,
                     const std::string& url, std::string& proxy) {
  const HINTERNET session =
      WinHttpOpen(L"Quorvel", WINHTTP_ACCESS_TYPE_NO_PROXY,
                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session == nullptr) {
    return false;
  }
  WinHttpSetTimeouts(session, kScriptStepMilliseconds, kScriptStepMilliseconds,
                     kScriptStepMilliseconds, kScriptStepMilliseconds);
  WINHTTP_AUTOPROXY_OPTIONS options = {};
  if (settings.lpszAutoConfigUrl != nullptr) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = settings.lpszAutoConfigUrl;
  }
  if (settings.fAutoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags =
        WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  WINHTTP_PROXY_INFO answer = {};
  const std::wstring wideUrl = Wide(url);
  const bool ran =
      WinHttpGetProxyForUrl(session, wideUrl.c_str(), &options, &answer) != 0;
  if (ran) {
    proxy = answer.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY
                ? proxy_list::ProxyFor(Narrow(answer.lpszProxy),
                                       Narrow(answer.lpszProxyBypass), url)
                : std::string();
    GlobalFree(answer.lpszProxy);
    GlobalFree(answer.lpszProxyBypass);
  }
  WinHttpCloseHandle(session);
  return ran;
}

}  // namespace

std::string DesktopProxyFor(const std::string& url) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings = {};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) {
    return {};
  }
  std::string proxy;
  // As Windows does: a script that cannot be found or run leaves the
  // manual settings in force.
  const bool scripted =
      (settings.fAutoDetect || settings.lpszAutoConfigUrl != nullptr) &&
      ProxyFromScript(settings, url, proxy);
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
