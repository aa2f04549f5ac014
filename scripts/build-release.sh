#!/usr/bin/env bash
# Builds every target (programs, tools, tests, benchmarks) without sanitizers
# in an optimised build type, warnings as errors, in build-release-<type>/:
# the optimiser warns where the sanitizer build of make test does not.
#   scripts/build-release.sh [Release|RelWithDebInfo|MinSizeRel]  (Release)
set -euo pipefail
cd "$(dirname "$0")/.."
type=${1:-Release}
scripts/install-deps.sh
cmake -S . -B "build-release-$type" -DCMAKE_BUILD_TYPE="$type" \
  -DQUORVEL_BENCH=ON >/dev/null
cmake --build "build-release-$type" -j"$(nproc)"
