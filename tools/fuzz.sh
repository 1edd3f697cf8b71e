#!/usr/bin/env bash
# Builds a libFuzzer target with clang (under AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs it on a working copy of its
# committed seeds: the photo reader's (reader), or the metadata path's (metadata).
# Inputs that crash, hang or allocate beyond the limit land in
# build-fuzz/findings[-metadata]; copy each into tests/fuzz/regressions (or
# metadata-regressions) with the fix. The working corpus grows from run to run.
#
#   tools/fuzz.sh [seconds] [reader|metadata]
#   (default 600 s of the reader; one process, at the lowest priority)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
target=${2:-reader}
case "$target" in
reader) binary=lumivane_fuzz suffix= seeds="tests/fuzz/corpus/* tests/fuzz/regressions/*" ;;
metadata) binary=lumivane_fuzz_metadata suffix=-metadata seeds="tests/fuzz/metadata-corpus/*" ;;
*) echo "usage: $0 [seconds] [reader|metadata]" >&2; exit 2 ;;
esac
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DLUMIVANE_SANITIZE=ON -DLUMIVANE_FUZZ=ON -DLUMIVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "$binary" -j"$(nproc)"
corpus=build-fuzz/corpus$suffix findings=build-fuzz/findings$suffix
mkdir -p "$corpus" "$findings"
# shellcheck disable=SC2086 # the seeds are globs
cp -n $seeds "$corpus"/
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen TMPDIR=${TMPDIR:-/dev/shm}
# The decoders warn about every damaged input; those warnings are no findings.
export QT_LOGGING_RULES="default.warning=false;qt.*.warning=false"
# A picture the reader accepts takes at most 256 MiB (the target's budget): any
# allocation far beyond that is a header check that let something through.
exec nice -n 19 "build-fuzz/tests/fuzz/$binary" "$corpus" \
    -artifact_prefix="$findings/" -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=3072 -malloc_limit_mb=1024 -max_len=65536 -print_final_stats=1
