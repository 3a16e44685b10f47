#!/usr/bin/env bash
# Installs what is missing, builds Kaldora into build/ and runs it. Without a
# display it says so, solves examples/prob01.znp with the batch tool, prints
# the report, and draws the main window in both languages offscreen into
# build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/kaldora ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/kaldora
fi
echo "No display found: the desktop program needs one."
echo "Solving examples/prob01.znp with the batch tool instead:"
echo
status=0
(cd examples && ../build/kaldora-solve prob01.znp) || status=$?
if [ -x build/kaldora-screenshots ]; then
  shots=build/screenshots
  QT_QPA_PLATFORM=offscreen build/kaldora-screenshots "$shots" examples/prob01.znp >/dev/null 2>&1
  echo
  echo "The main window, drawn offscreen, is in $shots/:"
  echo "  $shots/frame-nl.png (Dutch) and $shots/frame-en.png (English),"
  echo "  with the editor, dialogs, help viewer and About box beside them."
fi
exit "$status"
