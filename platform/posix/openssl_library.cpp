#include "platform/posix/openssl_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

#define QUORVEL_TEXT(value) #value
#define QUORVEL_SONAME(version) "libssl.so." QUORVEL_TEXT(version)
// The library of the major version the headers are: its calls keep their
// signatures for as long as it keeps its name.
constexpr char kLibrary[] = QUORVEL_SONAME(OPENSSL_SHLIB_VERSION);

// libssl brings libcrypto with it, and a look-up through libssl's handle
// finds libcrypto's calls too. The library stays loaded to the end.
const OpenSsl* Load() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static OpenSsl calls;
  bool complete = true;
#define QUORVEL_OPENSSL_LOOK_UP(name)                                         \
  calls.name = reinterpret_cast<decltype(calls.name)>(dlsym(library, #name)); \
  complete = complete && calls.name != nullptr;
  QUORVEL_OPENSSL_CALLS(QUORVEL_OPENSSL_LOOK_UP)
#undef QUORVEL_OPENSSL_LOOK_UP
  return complete ? &calls : nullptr;
}

}  // namespace

const OpenSsl* LoadedOpenSsl() {
  static const OpenSsl* const loaded = Load();
  return loaded;
}

}  // namespace platform
