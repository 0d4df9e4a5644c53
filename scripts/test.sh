#!/usr/bin/env bash
# Runs every suite (native, page, end-to-end) and ends with one line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
mkdir -p build/reports artifacts
passed=0
failed=0
status=0

add_counts() {  # add_counts PASSED FAILED LABEL
  echo "== $3: $1 passed, $2 failed"
  passed=$((passed + $1))
  failed=$((failed + $2))
}

native_counts() {  # native_counts BUILD_DIR LABEL: runs ctest there and adds its counts
  rm -f "$1/reports/ctest.xml"
  mkdir -p "$1/reports"
  (cd "$1" && ctest --output-on-failure -j"$(nproc)" --output-junit reports/ctest.xml) || status=1
  if [ -f "$1/reports/ctest.xml" ]; then
    read -r n_total n_fail n_skip < <(node -e '
      const x = require("fs").readFileSync(process.argv[1], "utf8");
      const m = x.match(/<testsuite[^>]*>/)[0];
      const attr = (k) => Number((m.match(new RegExp(k + "=\"(\\d+)\"")) || [0, 0])[1]);
      console.log(attr("tests"), attr("failures") + attr("errors"), attr("skipped") + attr("disabled"));
    ' "$1/reports/ctest.xml")
    add_counts $((n_total - n_fail - n_skip)) "$n_fail" "$2"
  else
    echo "== $2: no report"; status=1; failed=$((failed + 1))
  fi
}

# Native: GoogleTest programs under ctest.
native_counts build "native"

# Native once more, built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan, the
# native tests and what they run only): a memory fault or undefined behaviour fails its test.
if cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DVELMORINTH_SANITIZE=ON \
     ${CMAKE_ARGS:-} >/dev/null && cmake --build build-asan --target native-tests -j"$(nproc)"; then
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    native_counts build-asan "native (sanitizers)"
else
  echo "== native (sanitizers): build failed"; status=1; failed=$((failed + 1))
fi

# Page: vitest, counted from its JSON report.
rm -f build/reports/vitest.json
(cd ui && npx vitest run --reporter=default --reporter=json --outputFile=../build/reports/vitest.json) || status=1
if [ -f build/reports/vitest.json ]; then
  read -r v_pass v_fail < <(node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    console.log(r.numPassedTests, r.numFailedTests);
  ' build/reports/vitest.json)
  add_counts "$v_pass" "$v_fail" "page"
else
  echo "== page: no report"; status=1; failed=$((failed + 1))
fi

node_file_counts() {  # node_file_counts FILE: runs one node --test file; sets p and f, status on failure
  local tap="build/reports/$(basename "$(dirname "$1")")-$(basename "$1" .test.mjs).tap"
  local attempt code
  for attempt in 1 2; do
    rm -f "$tap"
    node --test --test-concurrency=1 --test-timeout=180000 \
      --test-reporter=spec --test-reporter-destination=stdout \
      --test-reporter=tap --test-reporter-destination="$tap" \
      "$1"
    code=$?
    f=$(grep -E '^# fail ' "$tap" 2>/dev/null | awk '{print $3}')
    if [ "$code" -eq 0 ] && [ "${f:-1}" -eq 0 ]; then break; fi
    [ "$attempt" -eq 1 ] && echo "== $1 failed; running it once more"
  done
  p=$(grep -E '^# pass ' "$tap" 2>/dev/null | awk '{print $3}')
  f=$(grep -E '^# fail ' "$tap" 2>/dev/null | awk '{print $3}')
  [ "$code" -eq 0 ] || { status=1; [ "${f:-0}" -gt 0 ] || f=1; }
  p=${p:-0}
  f=${f:-1}
}

# End to end: the test build of the app under Xvfb, driven through WebDriver. Each file runs on
# its own; a file that fails is run once more (a desktop under load can drop a window event), and
# the second run's counts stand.
if ls tests/e2e/*.test.mjs >/dev/null 2>&1; then
  e_pass=0
  e_fail=0
  for file in tests/e2e/*.test.mjs; do
    node_file_counts "$file"
    e_pass=$((e_pass + p))
    e_fail=$((e_fail + f))
  done
  add_counts "$e_pass" "$e_fail" "end-to-end"
fi

# The Debian package, built from a Release build (build-release) with the page as scripts/build.sh
# left it, then read, unpacked and started.
started_at=$SECONDS
if bash scripts/package.sh --no-page; then
  node_file_counts tests/package/deb.test.mjs
  add_counts "$p" "$f" "package ($((SECONDS - started_at)) s)"
else
  echo "== package: build failed"; status=1; failed=$((failed + 1))
fi

[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed"
exit $status
