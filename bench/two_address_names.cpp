// Two names of the bench's own, each standing for both loopback addresses in
// a set order, so that a whole update check can be timed against a name
// whose first address never answers:
//   dead-first.invalid  ::1, then 127.0.0.1
//   live-first.invalid  127.0.0.1, then ::1
// The resolver's order for a real name cannot be set without root (hosts
// file, name server). This getaddrinfo, the program's own, is found before
// the C library's; it answers these two names with the C library's own
// answers for the two literals, chained (freeaddrinfo frees entry by
// entry), and hands every other name on. The product's look-up and its
// Happy Eyeballs run unchanged.
#include <dlfcn.h>
#include <netdb.h>

#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service,
                           const addrinfo* hints, addrinfo** result) {
  using Resolver =
      int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const Resolver library =
      reinterpret_cast<Resolver>(dlsym(RTLD_NEXT, "getaddrinfo"));
  const bool deadFirst =
      node != nullptr && std::strcmp(node, "dead-first.invalid") == 0;
  const bool liveFirst =
      node != nullptr && std::strcmp(node, "live-first.invalid") == 0;
  if (!deadFirst && !liveFirst) {
    return library(node, service, hints, result);
  }
  addrinfo* first = nullptr;
  addrinfo* second = nullptr;
  const char* firstLiteral = deadFirst ? "::1" : "127.0.0.1";
  const char* secondLiteral = deadFirst ? "127.0.0.1" : "::1";
  int error = library(firstLiteral, service, hints, &first);
  if (error == 0) {
    error = library(secondLiteral, service, hints, &second);
  }
  if (error != 0) {
    if (first != nullptr) {
      freeaddrinfo(first);
    }
    return error;
  }
  addrinfo* last = first;
  while (last->ai_next != nullptr) {
    last = last->ai_next;
  }
  last->ai_next = second;
  *result = first;
  return 0;
}
