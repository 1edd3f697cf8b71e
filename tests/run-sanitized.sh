#!/usr/bin/env bash
# Runs one test built with the sanitizers. At exit LeakSanitizer stops the process's
# threads to look for leaks, and now and then its tracer dies doing so ("Tracer
# caught signal 11", "LeakSanitizer has encountered a fatal error") after every test
# function has passed. That is the checker failing, not the test, so such a run is
# made once more; any other failure, a leak report included, fails as it is.
set -u
# The sanitizers make a stitch five to ten times slower: a test function that
# stitches a real set can pass Qt's five-minute limit for one function on a busy
# machine without anything being wrong. CTest's own limit still holds.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-840000}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=1
for attempt in 1 2; do
    "$@" >"$log" 2>&1
    status=$?
    cat "$log"
    ((status == 0)) && exit 0
    grep -q 'Tracer caught signal' "$log" &&
        grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
        grep -qE '^Totals: [0-9]+ passed, 0 failed' "$log" || exit "$status"
    ((attempt == 1)) && echo "(the leak checker's tracer failed after every test passed: running once more)"
done
exit "$status"
