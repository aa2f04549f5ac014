/*
 * Picks a proxy for a URL: first a desktop lookup installed by UseDesktopProxySettings, then the
 * environment's variables with no_proxy exclusions. SplitProxyUrl turns the chosen text into HTTP
 * parts with a port, and ProxyAuthorization builds a Basic header from the user info.
 */
#include "check/proxy_choice.h"

#include "check/base64.h"
#include "check/percent_escapes.h"
#include "platform/letter_case.h"
#include "platform/platform.h"

namespace {

constexpr std::uint16_t kDefaultProxyPort = 1080;
constexpr std::string_view kNoProxySeparators = ", \t";

// This stays null until UseDesktopProxySettings stores a lookup, and passing null there switches
// the desktop lookup off again.
std::string (*desktopLookup)(const std::string&) = nullptr;

// The first variable of names that is set and not empty.
std::string FirstSet(std::initializer_list<const char*> names) {
  // Names are tried in the order given, so the lower-case spelling wins when both are set.
  for (const char* name : names) {
    std::string value = platform::EnvironmentVariable(name);
    if (!value.empty()) {
      return value;
    }
  }
  return {};
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         EqualsIgnoringCase(text.substr(text.size() - end.size()), end);
}

}  // namespace

void UseDesktopProxySettings(std::string (*lookup)(const std::string& url)) {
  desktopLookup = lookup;
}

ProxyVariables ProxyVariablesOfEnvironment() {
  return {FirstSet({"http_proxy"}), FirstSet({"https_proxy", "HTTPS_PROXY"}),
          FirstSet({"all_proxy", "ALL_PROXY"}),
          FirstSet({"no_proxy", "NO_PROXY"})};
}

bool NoProxyNames(std::string_view list, std::string_view host) {
  while (!list.empty()) {
    const std::size_t start = list.find_first_not_of(kNoProxySeparators);
    if (start == std::string_view::npos) {
      break;
    }
    list.remove_prefix(start);
    const std::size_t end = list.find_first_of(kNoProxySeparators);
    std::string_view entry = list.substr(0, end);
    // When no separator follows, the entry is the rest of the list, and removing it ends the loop.
    list.remove_prefix(entry.size());
    if (entry == "*") {
      return true;
    }
    if (entry.size() > 2 && entry.front() == '[' && entry.back() == ']') {
      entry = entry.substr(1, entry.size() - 2);
    }
    if (!entry.empty() && entry.front() == '.') {
      entry.remove_prefix(1);
    }
    if (entry.empty()) {
      continue;
    }
    // For example, the entry example.com names example.com and a.example.com but not
    // badexample.com, because the character before the suffix must be a dot.
    if (EqualsIgnoringCase(host, entry) ||
        (host.size() > entry.size() &&
         host[host.size() - entry.size() - 1] == '.' &&
         EndsWithIgnoringCase(host, entry))) {
      return true;
    }
  }
  return false;
}

std::string ProxyFromVariables(const UrlParts& parts,
                               const ProxyVariables& variables) {
  if (NoProxyNames(variables.noProxy, parts.host)) {
    return {};
  }
  // Only an empty variable of the URL's own scheme falls back to all_proxy.
  const std::string& own = parts.tls ? variables.https : variables.http;
  return own.empty() ? variables.all : own;
}

std::string ProxyFor(std::string_view url, const UrlParts& parts) {
  // An empty desktop answer means it names no proxy, so the environment decides.
  if (desktopLookup != nullptr) {
    std::string desktop = desktopLookup(std::string(url));
    if (!desktop.empty()) {
      return desktop;
    }
  }
  return ProxyFromVariables(parts, ProxyVariablesOfEnvironment());
}

bool SplitProxyUrl(std::string_view proxyUrl, UrlParts& proxy) {
  std::string text(TrimmedUrl(proxyUrl));
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string::npos) {
    text = "http://" + text;
  } else if (!EqualsIgnoringCase(std::string_view(text).substr(0, schemeEnd),
                                 "http")) {
    return false;
  }
  if (!SplitUrl(text, proxy)) {
    return false;
  }
  if (!proxy.portGiven) {
    proxy.port = kDefaultProxyPort;
  }
  return true;
}

std::string ProxyAuthorization(const UrlParts& proxy) {
  if (proxy.userInfo.empty()) {
    return {};
  }
  // Without a colon the whole user info is the user name and the password is empty, which gives
  // "user:".
  const std::size_t colon = proxy.userInfo.find(':');
  std::string credentials =
      PercentDecoded(std::string_view(proxy.userInfo).substr(0, colon));
  credentials += ':';
  if (colon != std::string::npos) {
    credentials +=
        PercentDecoded(std::string_view(proxy.userInfo).substr(colon + 1));
  }
  return "Basic " +
         Base64Of(reinterpret_cast<const unsigned char*>(credentials.data()),
                  credentials.size());
}
