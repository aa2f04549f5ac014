#!/usr/bin/env bash
# The Windows program under Wine: cross-build quorvel.exe and the unit tests,
# run the data, check and Win32 tests as .exe files, then the end-to-end
# scenarios of the release folder's quorvel.exe under Xvfb; screenshots go to
# build/windows-e2e/CASE/.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build-windows.sh >/dev/null

source scripts/wine-prefix.sh

# The toolkit tests need a display of their own.
source scripts/xvfb-display.sh
trap 'kill "$xvfb" 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
# One Wine session for the whole run, started here: a test that starts while
# an idle server shuts down loses its connection to it, and Wine's helper
# processes, were a test to start them, would hold ctest's output pipe open.
wineserver -p
wineboot >/dev/null 2>&1
# Wine starts the desktop process for the first program that asks for a
# window. Asked here, once, outside any case: a first start of 40 s has been
# seen, and every window of that session then took a second longer.
desktop_started=$SECONDS
timeout 120 wine build-win/tests/windows/client_size.exe "" >/dev/null 2>&1 ||
  true
echo "Wine's desktop answered in $((SECONDS - desktop_started)) s"

# The TLS servers of the connection tests run on the Linux side (Wine shares
# the loopback network); their CA becomes a root of the prefix.
tls_folder=$(mktemp -d)
python3 tests/e2e/tls_fixtures.py "$tls_folder" &
tls_servers=$!
trap 'kill "$xvfb" "$tls_servers" 2>/dev/null || true; rm -rf "$tls_folder"
      wineserver -k 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  [[ -f $tls_folder/servers ]] && break
  kill -0 "$tls_servers" || { echo "the TLS servers did not start" >&2; exit 1; }
  sleep 0.1
done
wine build-win/tests/windows/trust_test_ca.exe \
  "$(winepath -w "$tls_folder/ca.pem")"
QUORVEL_TLS_SERVERS=$(cat "$tls_folder/servers")
export QUORVEL_TLS_SERVERS

# Wine 8 hides a connection reset from recv (it reads as an orderly close),
# so the reset case can only pass on Windows itself.
(cd build-win && ctest --output-on-failure -j2 --timeout 120 \
   -E '^FetchTest\.AResetConnectionFailsTheDownload$')

# The publisher's tool as a Windows publisher runs it: a key, a version file
# signed with its installer pinned and an expiry, and verify's word on it,
# then on a changed installer.
sign_folder=$(mktemp -d)
trap 'kill "$xvfb" "$tls_servers" 2>/dev/null || true
      rm -rf "$tls_folder" "$sign_folder"; wineserver -k 2>/dev/null || true' EXIT
printf '102\r\nhttps://downloads.example/setup-1.02.exe\r\nNONE\r\n' \
  >"$sign_folder/version.txt"
head -c 300000 /dev/urandom >"$sign_folder/setup-1.02.exe"
sign_tool=$PWD/build-win/tools/sign/quorvel-sign.exe
version_url=https://updates.example/version.txt
key_line=$(cd "$sign_folder" && wine "$sign_tool" keygen publisher.key | tr -d '\r')
(cd "$sign_folder" &&
   wine "$sign_tool" sign --installer setup-1.02.exe --url "$version_url" \
     --days 30 publisher.key version.txt)
pin=$(sha256sum <"$sign_folder/setup-1.02.exe" | cut -d' ' -f1)
grep -q "setup-1.02.exe#sha256=$pin&size=300000" "$sign_folder/version.txt"
(cd "$sign_folder" &&
   wine "$sign_tool" verify --installer setup-1.02.exe --url "$version_url" \
     "$key_line" version.txt) | grep '^accepted: ' >/dev/null
printf 'x' >>"$sign_folder/setup-1.02.exe"
if (cd "$sign_folder" &&
      wine "$sign_tool" verify --installer setup-1.02.exe \
        --url "$version_url" "$key_line" version.txt); then
  echo "quorvel-sign.exe accepted a changed installer" >&2
  exit 1
fi
echo "quorvel-sign.exe under Wine: keygen, sign with an installer, verify: ok"

# The end-to-end run brings its own display, so Wine starts afresh there.
wineserver -k 2>/dev/null || true
unset DISPLAY

# The end-to-end scenarios run the program as a publisher ships it: the
# stripped quorvel.exe of the release folder, with that folder's texts. The
# window title carries the version: the build's generated header has it.
scripts/dist.sh windows >/dev/null
main_title=$(sed -n 's/^#define QUORVEL_MAIN_WINDOW_TITLE "\(.*\)"$/\1/p' \
  build-win/resources/program_version.h)
python3 tests/e2e/run.py wine build/dist/windows/quorvel.exe build/dist/windows \
  build/windows-e2e "$main_title" build-win/tests/windows/trust_test_ca.exe \
  build-win/tests/windows/client_size.exe
echo "quorvel.exe as shipped: $(stat -c %s build/dist/windows/quorvel.exe) bytes"
