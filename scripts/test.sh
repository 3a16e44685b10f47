#!/usr/bin/env bash
# Installs what is missing, builds Kaldora with its tests into build/ and runs
# the whole suite through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# KALDORA_CMAKE_FLAGS: extra configure options (CI passes -DKALDORA_WERROR=ON)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKALDORA_TESTS=ON ${KALDORA_CMAKE_FLAGS:-} >/dev/null
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
