#!/usr/bin/env bash
# Builds the page, then the native side (app, test build, invoke tool, tests) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd ui && npm run build)
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-} >/dev/null
cmake --build build -j"$(nproc)"
