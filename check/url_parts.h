// Splitting a URL into what the connection and the request need, and the
// request bytes themselves. Pure: works on bytes in memory only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint16_t kDefaultHttpPort = 80;
inline constexpr std::uint16_t kDefaultHttpsPort = 443;

struct UrlParts {
  std::string host;  // as the URL spells it; an IPv6 literal without []
  std::uint16_t port = kDefaultHttpPort;
  // The request target after its first "/": query included, fragment
  // dropped, bytes a request target may not hold percent-encoded.
  std::string path;
  bool tls = false;        // the scheme is https, in any letter case
  bool bracketed = false;  // host is an IPv6 literal, written in []
  bool portGiven = false;  // the URL names a port
  std::string userInfo;    // before an "@" in front of the host; never sent
};

// The URL as it is fetched: without leading and trailing blanks and control
// bytes (0x00 to 0x20), and without its fragment ("#" and what follows).
std::string_view TrimmedUrl(std::string_view url);

// Splits url (trimmed first). False when it has no "://", an empty host, a
// host with bytes a host may not hold, an unclosed "[", or a port text that
// is not a number from 1 to 65535 (leading blanks and a "+" allowed, reading
// stops at the first byte that is not a digit). The scheme "https" (any
// letter case) asks for TLS; every other scheme is fetched as plain HTTP.
// The host ends at ":", "/", "?" or the end; an empty port text or none
// gives the scheme's default.
bool SplitUrl(std::string_view url, UrlParts& parts);

// The port a URL of this kind has when it names none: 443 for TLS, else 80.
std::uint16_t DefaultPort(const UrlParts& parts);

// The host as the Host line and a proxy's request name it: an IPv6 literal
// in [], then ":port" unless the port is the scheme's default.
std::string HostAndPort(const UrlParts& parts);

// The GET request for parts, byte for byte. Through a proxy (absoluteForm)
// the target is the whole URL, "http://" + HostAndPort + "/" + path, and
// proxyAuthorization, when not empty, is sent as its own line.
std::string RequestBytes(const UrlParts& parts, bool absoluteForm = false,
                         std::string_view proxyAuthorization = {});

// The request that asks a proxy for a tunnel to parts' host and port, byte
// for byte: "CONNECT host:port HTTP/1.1" (an IPv6 host in []), the same in
// its Host line, and proxyAuthorization, when not empty, as its own line.
std::string ConnectRequestBytes(const UrlParts& parts,
                                std::string_view proxyAuthorization);
