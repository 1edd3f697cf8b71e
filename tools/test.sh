#!/usr/bin/env bash
# Installs what is missing, builds Lumivane and runs the whole test suite, then
# runs it again built with AddressSanitizer and UndefinedBehaviorSanitizer (with
# leak checking). The sanitizer pass leaves out the tests labelled "long" (the
# stitches of whole real sets, and a hundred fresh processes reading metadata),
# which take minutes each under the sanitizers, so the command fits the half hour
# CI allows on two cores; the ordinary pass runs them.
# --quick skips the sanitizer pass; --sanitize-all runs every test in it.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
tools/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

[[ "${1:-}" == --quick ]] && exit 0
skip=(-LE long)
[[ "${1:-}" == --sanitize-all ]] && skip=()

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVANE_SANITIZE=ON \
    -DLUMIVANE_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs" "${skip[@]}")
