// Splitting a URL and writing the requests for it:
//   PortNumber, EncodedTarget, TakeHost   the authority and the target
//   TrimmedUrl, SplitUrl                  a whole URL into its parts
//   HostAndPort, RequestBytes,
//   ConnectRequestBytes                   the bytes a request sends
#include "check/url_parts.h"

#include "platform/letter_case.h"

namespace {

constexpr std::string_view kSchemeEnd = "://";
constexpr std::string_view kTlsScheme = "https";
constexpr std::uint32_t kHighestPort = 65535;
// Bytes a request target may not hold as they are, besides control bytes,
// the blank and bytes from 0x7F up.
constexpr std::string_view kEncodedInTarget = "\"<>\\^`{|}";
// Bytes a host name may hold: letters and digits, and these.
constexpr std::string_view kHostSymbols = "-._~!$&'()*+,;=%";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsHostByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) ||
         kHostSymbols.find(c) != std::string_view::npos;
}

bool IsIpv6LiteralByte(char c) { return IsHexDigit(c) || c == ':' || c == '.'; }

// The port number of text: 1 to 65535, or 0 when text gives none.
std::uint32_t PortNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
    ++at;
  }
  if (at < text.size() && text[at] == '+') {
    ++at;
  }
  std::uint32_t value = 0;
  const std::size_t digitsStart = at;
  while (at < text.size() && IsDigit(text[at])) {
    value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
    if (value > kHighestPort) {
      return 0;
    }
    ++at;
  }
  return at == digitsStart ? 0 : value;
}

// target with every byte that may not stand in a request target written as
// %XX; an existing %XX stays as it is.
std::string EncodedTarget(std::string_view target) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) {
    const auto byte = static_cast<unsigned char>(target[i]);
    const bool escapeStart = byte == '%' && i + 2 < target.size() &&
                             IsHexDigit(target[i + 1]) &&
                             IsHexDigit(target[i + 2]);
    if (byte <= 0x20 || byte >= 0x7F ||
        kEncodedInTarget.find(static_cast<char>(byte)) !=
            std::string_view::npos ||
        (byte == '%' && !escapeStart)) {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    } else {
      encoded += static_cast<char>(byte);
    }
  }
  return encoded;
}

// Takes the host (and its brackets) off the front of authority.
bool TakeHost(std::string_view& authority, UrlParts& parts) {
  std::string_view host;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      return false;
    }
    host = authority.substr(1, close - 1);
    authority.remove_prefix(close + 1);
    parts.bracketed = true;
    for (const char c : host) {
      if (!IsIpv6LiteralByte(c)) {
        return false;
      }
    }
  } else {
    const std::size_t end = authority.find(':');
    host = authority.substr(0, end);
    authority.remove_prefix(end == std::string_view::npos ? authority.size()
                                                          : end);
    parts.bracketed = false;
    for (const char c : host) {
      if (!IsHostByte(c)) {
        return false;
      }
    }
  }
  parts.host = std::string(host);
  return !host.empty();
}

}  // namespace

std::string_view TrimmedUrl(std::string_view url) {
  while (!url.empty() && IsBlankOrControl(url.front())) {
    url.remove_prefix(1);
  }
  url = url.substr(0, url.find('#'));
  while (!url.empty() && IsBlankOrControl(url.back())) {
    url.remove_suffix(1);
  }
  return url;
}

std::uint16_t DefaultPort(const UrlParts& parts) {
  return parts.tls ? kDefaultHttpsPort : kDefaultHttpPort;
}

bool SplitUrl(std::string_view url, UrlParts& parts) {
  url = TrimmedUrl(url);
  const std::size_t schemeEnd = url.find(kSchemeEnd);
  if (schemeEnd == std::string_view::npos) {
    return false;
  }
  parts.tls = EqualsIgnoringCase(url.substr(0, schemeEnd), kTlsScheme);
  std::string_view rest = url.substr(schemeEnd + kSchemeEnd.size());
  const std::size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  rest.remove_prefix(authorityEnd == std::string_view::npos ? rest.size()
                                                            : authorityEnd);

  // Credentials stand in front of the host, up to the last "@": a password
  // may hold one too.
  const std::size_t at = authority.rfind('@');
  parts.userInfo.clear();
  if (at != std::string_view::npos) {
    parts.userInfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  if (!TakeHost(authority, parts)) {
    return false;
  }
  parts.port = DefaultPort(parts);
  parts.portGiven = false;
  if (!authority.empty()) {
    if (authority.front() != ':') {
      return false;  // something after "]" other than a port
    }
    if (authority.size() > 1) {
      const std::uint32_t port = PortNumber(authority.substr(1));
      if (port == 0) {
        return false;
      }
      parts.port = static_cast<std::uint16_t>(port);
      parts.portGiven = true;
    }
  }

  if (!rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
  }
  parts.path = EncodedTarget(rest);
  return true;
}

namespace {

// The host as a request names it: an IPv6 address in [].
std::string BracketedHost(const UrlParts& parts) {
  return parts.bracketed ? "[" + parts.host + "]" : parts.host;
}

// The proxy's credentials line, when there are any, and the empty line.
void EndRequest(std::string& request, std::string_view proxyAuthorization) {
  if (!proxyAuthorization.empty()) {
    request += "Proxy-Authorization: ";
    request += proxyAuthorization;
    request += "\r\n";
  }
  request += "\r\n";
}

}  // namespace

std::string HostAndPort(const UrlParts& parts) {
  std::string text = BracketedHost(parts);
  if (parts.port != DefaultPort(parts)) {
    text += ':';
    text += std::to_string(parts.port);
  }
  return text;
}

std::string RequestBytes(const UrlParts& parts, bool absoluteForm,
                         std::string_view proxyAuthorization) {
  std::string request = "GET ";
  if (absoluteForm) {
    request += "http://";
    request += HostAndPort(parts);
  }
  request += '/';
  request += parts.path;
  request += " HTTP/1.1\r\nAccept: */*\r\nHost: ";
  request += HostAndPort(parts);
  request += "\r\nConnection: close\r\n";
  EndRequest(request, proxyAuthorization);
  return request;
}

std::string ConnectRequestBytes(const UrlParts& parts,
                                std::string_view proxyAuthorization) {
  const std::string authority =
      BracketedHost(parts) + ":" + std::to_string(parts.port);
  std::string request =
      "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
  EndRequest(request, proxyAuthorization);
  return request;
}
