# libsodium, as the imported target Sodium::Sodium: the version file's
# signature (Ed25519) and hashes. Included by the top-level CMakeLists.txt, so
# every folder sees the target.
if(WIN32)
  # The Windows program links everything statically: scripts/build-windows.sh
  # builds libsodium.a for the target into a QUORVEL_TARGET_PREFIX folder.
  find_path(SODIUM_INCLUDE_DIR sodium.h REQUIRED)
  find_library(SODIUM_LIBRARY NAMES libsodium.a sodium libsodium REQUIRED)
  add_library(Sodium::Sodium UNKNOWN IMPORTED GLOBAL)
  # Without SODIUM_STATIC, sodium.h declares its functions as DLL imports
  # under MSVC.
  set_target_properties(Sodium::Sodium PROPERTIES
    IMPORTED_LOCATION ${SODIUM_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${SODIUM_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
  add_library(Sodium::Sodium ALIAS PkgConfig::SODIUM)
endif()
