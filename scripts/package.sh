#!/usr/bin/env bash
# Builds the Debian package of the app from a Release build in build-release (shared with the
# benchmarks) and prints its path. With --no-page, the page in ui/dist is taken as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = "--no-page" ] || (cd ui && npm run build >/dev/null)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release ${CMAKE_ARGS:-} >/dev/null
# Only what the package holds; the package target would build the tests as well.
cmake --build build-release -j"${JOBS:-$(nproc)}" --target velmorinth velmorinth_resources >/dev/null
rm -f build-release/*.deb
(cd build-release && cpack -G DEB >/dev/null)
ls build-release/*.deb
