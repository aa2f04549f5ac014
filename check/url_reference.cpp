/*
 * Resolves a reference against a base URL by RFC 3986 section 5. Split breaks each text into a
 * Reference whose views point into the caller's strings, so both strings must outlive them.
 * ResolveReference picks, component by component, whether each part comes from the reference or
 * from base. Merged and WithoutDotSegments then build the path, and Composed joins the parts back
 * with their delimiters. SchemeOf reuses Split alone.
 */
#include "check/url_reference.h"

#include "platform/letter_case.h"

namespace {

// A URL's five components. Each component that is present keeps its
// delimiter out: scheme without ":", authority without "//", query without
// "?"; has… tells an empty component from a missing one.
struct Reference {
  std::string_view scheme;
  bool hasAuthority = false;
  std::string_view authority;
  std::string_view path;
  bool hasQuery = false;
  std::string_view query;
};

bool IsSchemeByte(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' ||
                               c == '.'));
}

// RFC 3986 appendix B, without the fragment (dropped first).
Reference Split(std::string_view text) {
  text = text.substr(0, text.find('#'));
  Reference parts;
  const std::size_t colon = text.find(':');
  std::size_t at = 0;
  // A scheme exists only if every byte before the first ":" is a scheme byte and there is at least
  // one; "/a:b" stops at 0 while colon is 2, so the whole text stays path.
  while (at < text.size() && at < colon && IsSchemeByte(text[at], at == 0)) {
    ++at;
  }
  if (colon != std::string_view::npos && at == colon && colon > 0) {
    parts.scheme = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  // The authority ends at the next "/" or "?"; the path keeps its leading "/".
  if (text.substr(0, 2) == "//") {
    text.remove_prefix(2);
    const std::size_t end = text.find_first_of("/?");
    parts.hasAuthority = true;
    parts.authority = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  const std::size_t question = text.find('?');
  parts.path = text.substr(0, question);
  if (question != std::string_view::npos) {
    parts.hasQuery = true;
    parts.query = text.substr(question + 1);
  }
  return parts;
}

// RFC 3986 5.2.4: "." and ".." segments taken out of path.
std::string WithoutDotSegments(std::string_view input) {
  std::string output;
  // Trace of "/a/b/../c": "/a" and "/b" are copied, "/../c" becomes "/c" and cuts output back to
  // "/a", and "/c" gives "/a/c".
  while (!input.empty()) {
    if (input.substr(0, 3) == "../") {
      input.remove_prefix(3);
    } else if (input.substr(0, 2) == "./") {
      input.remove_prefix(2);
    } else if (input.substr(0, 3) == "/./") {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.substr(0, 4) == "/../" || input == "/..") {
      // "/.." alone becomes "/"; otherwise substr(3) keeps the "/" that follows the dots.
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      const std::size_t last = output.rfind('/');
      // Drops output's last segment with its "/"; an output with no "/" is emptied.
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      // Searching from 1 keeps a leading "/" with its segment, so one "/seg" or "seg" moves per
      // pass.
      const std::size_t next = input.find('/', 1);
      const std::string_view segment = input.substr(0, next);
      output += segment;
      input.remove_prefix(segment.size());
    }
  }
  return output;
}

// RFC 3986 5.2.3: reference's path after the last "/" of base's.
std::string Merged(const Reference& base, std::string_view path) {
  if (base.hasAuthority && base.path.empty()) {
    std::string merged = "/";
    merged += path;
    return merged;
  }
  const std::size_t last = base.path.rfind('/');
  if (last == std::string_view::npos) {
    return std::string(path);
  }
  // Base path "/x/y" and reference "z" give "/x/z".
  return std::string(base.path.substr(0, last + 1)) + std::string(path);
}

// The scheme and ":" always lead; "//" is written whenever hasAuthority, even for an empty
// authority.
std::string Composed(std::string_view scheme, bool hasAuthority,
                     std::string_view authority, const std::string& path,
                     bool hasQuery, std::string_view query) {
  std::string url(scheme);
  url += ':';
  if (hasAuthority) {
    url += "//";
    url += authority;
  }
  url += path;
  if (hasQuery) {
    url += '?';
    url += query;
  }
  return url;
}

}  // namespace

std::string ResolveReference(std::string_view base,
                             std::string_view reference) {
  const Reference b = Split(base);
  const Reference r = Split(reference);
  if (!r.scheme.empty()) {
    return Composed(r.scheme, r.hasAuthority, r.authority,
                    WithoutDotSegments(r.path), r.hasQuery, r.query);
  }
  if (r.hasAuthority) {
    return Composed(b.scheme, true, r.authority, WithoutDotSegments(r.path),
                    r.hasQuery, r.query);
  }
  if (r.path.empty()) {
    return Composed(b.scheme, b.hasAuthority, b.authority, std::string(b.path),
                    r.hasQuery || b.hasQuery, r.hasQuery ? r.query : b.query);
  }
  const std::string path = r.path.front() == '/'
                               ? WithoutDotSegments(r.path)
                               : WithoutDotSegments(Merged(b, r.path));
  return Composed(b.scheme, b.hasAuthority, b.authority, path, r.hasQuery,
                  r.query);
}

// Lower-cased byte by byte with LowerCase; empty when Split finds no scheme.
std::string SchemeOf(std::string_view url) {
  std::string scheme(Split(url).scheme);
  for (char& c : scheme) {
    c = LowerCase(c);
  }
  return scheme;
}
