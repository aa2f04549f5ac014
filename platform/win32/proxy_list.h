// WinHTTP's proxy list and bypass list, read the way WinHTTP reads them:
// pure text rules, so that they are tested on every system.
//
// A proxy list holds entries split by ';' or blanks, each "host[:port]" for
// every scheme or "scheme=host[:port]" for one; an entry may carry "http://"
// before the host. A bypass list holds entries split by ';' or blanks: host
// patterns where '*' stands for any run of characters, "<local>" for every
// host name without a dot, each optionally led by "scheme://".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/letter_case.h"

namespace platform::proxy_list {

// Whether text matches pattern, '*' standing for any run, letter case aside.
// Backtracks only to the last '*', so no pattern takes more than
// pattern × text steps.
inline bool MatchesPattern(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() &&
               LowerCase(pattern[p]) == LowerCase(text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

// Calls each entry of a list split by ';' or blanks, empty ones left out.
template <typename EachEntry>
void ForEachEntry(std::string_view list, EachEntry each) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find_first_of("; \t\r\n", start);
    if (end == std::string_view::npos) {
      end = list.size();
    }
    if (end > start) {
      each(list.substr(start, end - start));
    }
    start = end + 1;
  }
}

// The scheme a URL is fetched by: "https", or "http" for every other.
inline std::string_view FetchScheme(std::string_view url) {
  return EqualsIgnoringCase(url.substr(0, 6), "https:") ? "https" : "http";
}

// The host of a URL, without user, port or IPv6 brackets.
inline std::string_view UrlHost(std::string_view url) {
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd != std::string_view::npos) {
    url.remove_prefix(schemeEnd + 3);
  }
  url = url.substr(0, url.find_first_of("/?#"));
  const std::size_t at = url.rfind('@');
  if (at != std::string_view::npos) {
    url.remove_prefix(at + 1);
  }
  if (!url.empty() && url.front() == '[') {
    return url.substr(1, url.find(']') - 1);
  }
  return url.substr(0, url.find(':'));
}

// Whether the bypass list sends url's host past the proxy.
inline bool Bypassed(std::string_view bypass, std::string_view url) {
  const std::string_view scheme = FetchScheme(url);
  const std::string_view host = UrlHost(url);
  bool bypassed = false;
  ForEachEntry(bypass, [&](std::string_view entry) {
    const std::size_t schemeEnd = entry.find("://");
    if (schemeEnd != std::string_view::npos) {
      if (!EqualsIgnoringCase(entry.substr(0, schemeEnd), scheme)) {
        return;
      }
      entry.remove_prefix(schemeEnd + 3);
    }
    if (EqualsIgnoringCase(entry, "<local>")) {
      bypassed = bypassed || host.find('.') == std::string_view::npos;
    } else {
      bypassed = bypassed || MatchesPattern(entry, host);
    }
  });
  return bypassed;
}

// The proxy for url as "http://host:port" (port 80 when the entry names
// none), or empty: when the list names none for url's scheme, when the
// bypass list sends url past it, or when it is not an HTTP proxy.
inline std::string ProxyFor(std::string_view list, std::string_view bypass,
                            std::string_view url) {
  const std::string_view scheme = FetchScheme(url);
  std::string_view forScheme;
  std::string_view forAll;
  ForEachEntry(list, [&](std::string_view entry) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (forAll.empty()) {
        forAll = entry;
      }
    } else if (forScheme.empty() &&
               EqualsIgnoringCase(entry.substr(0, equals), scheme)) {
      forScheme = entry.substr(equals + 1);
    }
  });
  std::string_view proxy = forScheme.empty() ? forAll : forScheme;
  // A proxy reached over TLS or SOCKS is not one the check can speak to.
  if (EqualsIgnoringCase(proxy.substr(0, 7), "http://")) {
    proxy.remove_prefix(7);
  } else if (proxy.find("://") != std::string_view::npos) {
    return {};
  }
  while (!proxy.empty() && proxy.back() == '/') {
    proxy.remove_suffix(1);
  }
  if (proxy.empty() || Bypassed(bypass, url)) {
    return {};
  }
  const std::size_t bracket = proxy.rfind(']');
  const std::size_t colon = proxy.rfind(':');
  const bool hasPort = colon != std::string_view::npos &&
                       (bracket == std::string_view::npos || colon > bracket);
  std::string result = "http://" + std::string(proxy);
  if (!hasPort) {
    result += ":80";
  }
  return result;
}

}  // namespace platform::proxy_list
