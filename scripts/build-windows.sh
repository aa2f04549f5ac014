#!/usr/bin/env bash
# Cross-builds the Windows program and its unit tests with MinGW-w64:
#   build-win/quorvel.exe, build-win/tests/*/*.exe, and the yardsticks of the
#   start-up bench, build-win/bench/bare-win32-window.exe (the bare window)
#   and build-win/bench/bare-win32-controls.exe (it holding the main
#   window's controls)
# Given target names, it builds only those.
# libpng and libsodium are built for the target from Debian's own source
# packages into build-win-deps/ (never into the repository); zlib comes from
# Debian's libz-mingw-w64-dev. Run scripts/install-deps.sh first (make test
# does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-win-deps
prefix=$deps/libpng
sodium_prefix=$deps/libsodium
toolchain=$root/cmake/mingw-w64.cmake

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

# apt-get source needs a deb-src entry; add one beside Debian's own sources.
ensure_source_index() {
  if apt-get source --print-uris -qq libpng1.6 >/dev/null 2>&1; then
    return
  fi
  echo "Adding a deb-src entry for Debian's package sources"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $sudo tee /etc/apt/sources.list.d/quorvel-deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      $sudo tee /etc/apt/sources.list.d/quorvel-deb-src.list >/dev/null
  fi
  $sudo apt-get update -q >/dev/null
}

# fetch_source PACKAGE FOLDER: fetches and unpacks a source package into
# FOLDER; a version whose files the archive no longer holds is skipped for the
# next one it lists.
fetch_source() {
  local package=$1 folder=$2 version
  ensure_source_index
  rm -rf "$folder" && mkdir -p "$folder"
  for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' |
                   sort -rV); do
    if (cd "$folder" && apt-get source -qq "$package=$version" \
          >/dev/null 2>&1); then
      return
    fi
    rm -rf "$folder" && mkdir -p "$folder"
  done
  echo "apt-get source $package failed for every listed version" >&2
  exit 1
}

# The program only decodes its banner, from memory, through the simplified
# read API: libpng is built small (-Os) and without what that never calls.
# libpng's option generator honours -DPNG_NO_<option>; without its write
# code nothing pulls zlib's deflate into quorvel.exe either.
libpng_c_flags="-DPNG_NO_WRITE -DPNG_NO_PROGRESSIVE_READ -DPNG_NO_STDIO"
libpng_options=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS="$libpng_c_flags"
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF)

build_libpng() {
  # A libpng built by other options or another toolchain file is rebuilt.
  local stamp="${libpng_options[*]} $(sha256sum <"$toolchain")"
  if [[ -f $prefix/lib/libpng16.a && -f $prefix/build-options &&
        $(<"$prefix/build-options") == "$stamp" ]]; then
    return
  fi
  rm -rf "$prefix" "$deps/libpng-build"
  fetch_source libpng1.6 "$deps/src"
  local source
  source=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name 'libpng*')
  cmake -S "$source" -B "$deps/libpng-build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${libpng_options[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/libpng-build" -j"$(nproc)" >/dev/null
  cmake --install "$deps/libpng-build" >/dev/null
  # Without awk libpng's build falls back to its stock configuration, which
  # writes too: that would silently bring the write code back.
  if grep -q 'define PNG_WRITE_SUPPORTED' "$prefix/include/pnglibconf.h"; then
    echo "libpng was configured with write support after all" >&2
    exit 1
  fi
  printf '%s\n' "$stamp" >"$prefix/build-options"
}

# libsodium (the version file's signature and hashes): a static library,
# built small by its own autotools build with the toolchain file's compiler.
# Its build leaves out unwind tables on MinGW, so unlike the program's own
# code, one section per function lets --gc-sections drop what is unused.
sodium_options=(--host=x86_64-w64-mingw32 --disable-shared --enable-static
  CC=x86_64-w64-mingw32-gcc-posix
  "CFLAGS=-Os -ffunction-sections -fdata-sections")

build_libsodium() {
  # A libsodium built by other options or another toolchain file is rebuilt.
  local stamp="${sodium_options[*]} $(sha256sum <"$toolchain")"
  if [[ -f $sodium_prefix/lib/libsodium.a &&
        -f $sodium_prefix/build-options &&
        $(<"$sodium_prefix/build-options") == "$stamp" ]]; then
    return
  fi
  rm -rf "$sodium_prefix"
  fetch_source libsodium "$deps/sodium-src"
  local source
  source=$(find "$deps/sodium-src" -mindepth 1 -maxdepth 1 -type d \
    -name 'libsodium*')
  # Debian's tarball is the project's git tree, without configure: made here
  # as Debian's own build makes it (dh_autoreconf).
  local log=$deps/libsodium-build.log
  if ! (cd "$source" && autoreconf -fi &&
        ./configure "${sodium_options[@]}" --prefix="$sodium_prefix" &&
        make -j"$(nproc)" && make install) >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "libsodium's build failed (whole log: $log)" >&2
    exit 1
  fi
  printf '%s\n' "$stamp" >"$sodium_prefix/build-options"
}

build_libpng
build_libsodium
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DQUORVEL_TARGET_PREFIX="$prefix;$sodium_prefix" \
  -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DQUORVEL_GTK=OFF -DQUORVEL_BENCH=ON >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build-win -j"$(nproc)" "${targets[@]}"
