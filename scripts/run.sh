#!/usr/bin/env bash
# Installs what is missing, builds Kaldora into build/ and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/kaldora ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/kaldora
fi
[ -x build/kaldora ] && echo "No display found: solving examples/prob01.znp with the batch tool instead."
cd examples && exec ../build/kaldora-solve prob01.znp
