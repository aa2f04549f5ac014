# Sourced: starts a virtual display of its own (Xvfb on a free number, no
# window manager), exports DISPLAY and leaves the server's process id in
# $xvfb for the caller to end.
exec {announce}<> <(:)
Xvfb -displayfd "$announce" -nolisten tcp -screen 0 1024x768x24 \
  >/dev/null 2>&1 &
xvfb=$!
read -r -u "$announce" display
export DISPLAY=:$display
