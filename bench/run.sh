#!/usr/bin/env bash
# Prints the budget figures of a Release build (builds it into build-release first).
set -euo pipefail
cd "$(dirname "$0")/.."
(cd ui && npm run build >/dev/null)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target velmorinth velmorinth-test velmorinth-bench >/dev/null
node bench/run.mjs build-release
