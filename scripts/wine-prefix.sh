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

# The scripts Tahoma and Arial lack (Hebrew, Arabic, Thai, Devanagari, CJK)
# come from Debian's Noto fonts, Loma and DejaVu Sans (scripts/packages/
# fonts.txt; DejaVu comes with GTK), linked to the
# faces the program's controls use as Windows links its own fallback fonts:
# the system's font links (SystemLink), which Wine reads as Windows does.
# Wine's own links name Windows' CJK fonts, which a prefix does not have.
noto_fonts=(
  /usr/share/fonts/truetype/noto/NotoSans-{Regular,Bold}.ttf
  /usr/share/fonts/truetype/noto/NotoSans{Arabic,Devanagari}-{Regular,Bold}.ttf
  /usr/share/fonts/truetype/tlwg/Loma{,-Bold}.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans{,-Bold}.ttf
  /usr/share/fonts/opentype/noto/NotoSansCJK-{Regular,Bold}.ttc
)
cp -u "${noto_fonts[@]}" "$WINEPREFIX/drive_c/windows/Fonts/"
if [[ ! -f $WINEPREFIX/quorvel-font-links ]]; then
  # Hebrew from DejaVu Sans and Thai from Loma: Wine passes over a linked
  # font that claims no Western character set, as Noto Sans Hebrew and Thai
  # do.
  links='NotoSans-Regular.ttf,Noto Sans\0DejaVuSans.ttf,DejaVu Sans'
  links+='\0NotoSansArabic-Regular.ttf,Noto Sans Arabic'
  links+='\0Loma.ttf,Loma'
  links+='\0NotoSansDevanagari-Regular.ttf,Noto Sans Devanagari'
  links+='\0NotoSansCJK-Regular.ttc,Noto Sans CJK SC'
  # Arial is whichever face fontconfig puts in its place (Liberation Sans,
  # or Noto Sans where Noto is installed).
  for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" \
              Arial "Liberation Sans" "Noto Sans"; do
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d "$links" /f >/dev/null 2>&1
  done
  touch "$WINEPREFIX/quorvel-font-links"
  # The session reg started must end before the caller starts its own:
  # wineserver -p refuses while another server holds the prefix.
  wineserver -w
fi
