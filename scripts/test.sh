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

# Native: GoogleTest programs under ctest.
rm -f build/reports/ctest.xml
(cd build && ctest --output-on-failure -j"$(nproc)" --output-junit reports/ctest.xml) || status=1
if [ -f build/reports/ctest.xml ]; then
  read -r n_total n_fail n_skip < <(node -e '
    const x = require("fs").readFileSync(process.argv[1], "utf8");
    const m = x.match(/<testsuite[^>]*>/)[0];
    const attr = (k) => Number((m.match(new RegExp(k + "=\"(\\d+)\"")) || [0, 0])[1]);
    console.log(attr("tests"), attr("failures") + attr("errors"), attr("skipped") + attr("disabled"));
  ' build/reports/ctest.xml)
  add_counts $((n_total - n_fail - n_skip)) "$n_fail" "native"
else
  echo "== native: no report"; status=1; failed=$((failed + 1))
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

# End to end: the test build of the app under Xvfb, driven through WebDriver.
if ls tests/e2e/*.test.mjs >/dev/null 2>&1; then
  rm -f build/reports/e2e.tap
  node --test --test-concurrency=1 --test-timeout=180000 \
    --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=tap --test-reporter-destination=build/reports/e2e.tap \
    tests/e2e/*.test.mjs || status=1
  e_pass=$(grep -E '^# pass ' build/reports/e2e.tap | awk '{print $3}')
  e_fail=$(grep -E '^# fail ' build/reports/e2e.tap | awk '{print $3}')
  add_counts "${e_pass:-0}" "${e_fail:-1}" "end-to-end"
fi

[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed"
exit $status
