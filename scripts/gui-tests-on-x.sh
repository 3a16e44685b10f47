#!/usr/bin/env bash
# Runs the GUI tests on a real X server (Xvfb) under a window manager
# (openbox), where a desktop's focus and activation differ from Qt's
# offscreen platform. Needs a build with tests in build/; installs xvfb and
# openbox from Debian when they are missing. Not part of CI: the suite runs
# offscreen there.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
for p in xvfb openbox; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# a free display number
d=90
while [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ]; do d=$((d + 1)); done
Xvfb ":$d" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${wm:-}" "$xvfb" 2>/dev/null || true' EXIT
sleep 1
DISPLAY=":$d" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=":$d" QT_QPA_PLATFORM=xcb build/tests/gui/gui_tests --gtest_brief=1 "$@"
