#!/usr/bin/env bash
# Installs what is missing, builds Lumivane and runs the whole test suite twice:
# once in an ordinary build, once built with AddressSanitizer and
# UndefinedBehaviorSanitizer (with leak checking).
# --quick skips the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
tools/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

[[ "${1:-}" == --quick ]] && exit 0

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVANE_SANITIZE=ON \
    -DLUMIVANE_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")
