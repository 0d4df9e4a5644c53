#!/usr/bin/env bash
# Prints the budget figures of a Release build (builds it into build-release first). Extra
# arguments go to bench/run.mjs, e.g. --versus OTHER_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
(cd ui && npm run build >/dev/null)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target velmorinth velmorinth-floor velmorinth-pixel-watch velmorinth-bench >/dev/null
node bench/run.mjs build-release "$@"
