# Sourced by the scripts that run quorvel.exe under Wine: the project's own
# Wine prefix in build-win-deps/ (or the one WINEPREFIX names), made on first
# use. The caller starts Wine's session (wineserver -p; wineboot) once it has
# a display.
export WINEPREFIX=${WINEPREFIX:-$PWD/build-win-deps/wineprefix}
export WINEDEBUG=-all
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  # Without .NET and HTML engines: nothing here needs them, and Wine would
  # otherwise offer to download them.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  # Wine frames the windows itself instead of waiting for a window manager,
  # which Xvfb has not: otherwise every window waits 2 s to close.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    >/dev/null 2>&1
  wineserver -w
fi
# Debian's Wine does not find the fonts of fonts-wine (Tahoma, the default
# GUI face; Marlett, the caption buttons) by itself; a prefix's Fonts folder
# is where Windows keeps them too.
cp -u /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
