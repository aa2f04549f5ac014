#!/usr/bin/env bash
# The benchmark: builds a Release tree without sanitizers in build-bench/ and
# runs quorvel-bench, which times the HTTP download against curl on loopback;
# then times the start-up of the windowed programs, each beside a bare window
# of the same client size and a bare window holding the same controls
# (quorvel-window-start): the GTK program natively, and quorvel.exe as
# shipped (the MinSizeRel cross build) under Wine, both under one Xvfb
# without a window manager.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_SANITIZE=OFF \
  -DQUORVEL_BENCH=ON -DQUORVEL_TESTS=OFF -DQUORVEL_GTK=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target quorvel-bench quorvel-fetch quorvel-download \
  quorvel quorvel-window-start bare-gtk-window bare-gtk-controls
build-bench/bench/quorvel-bench

scripts/build-windows.sh quorvel bare-win32-window bare-win32-controls \
  >/dev/null
source scripts/wine-prefix.sh

source scripts/xvfb-display.sh
trap 'kill "$xvfb" 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT

runs=20
build-bench/bench/quorvel-window-start "GTK" "$runs" "$PWD/build-bench/quorvel" \
  -- "$PWD/build-bench/bench/bare-gtk-window" \
  -- "$PWD/build-bench/bench/bare-gtk-controls"
# One Wine session for all runs, as a desktop has: the first start of a
# session brings Wine's own services up.
wineserver -p
wineboot >/dev/null 2>&1
build-bench/bench/quorvel-window-start "Wine" "$runs" \
  wine "$PWD/build-win/quorvel.exe" \
  -- wine "$PWD/build-win/bench/bare-win32-window.exe" \
  -- wine "$PWD/build-win/bench/bare-win32-controls.exe"
