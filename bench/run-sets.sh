#!/usr/bin/env bash
# Runs stitchbench over every photo set in ../shared/data/real and prints one table.
# Usage: bench/run-sets.sh [--build DIR] [--sets "a b c"] [stitchbench options...]
#   e.g. bench/run-sets.sh --finder sift --estimate-only
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
data="$root/../shared/data/real"
sets=""
args=()
while (($#)); do
    case "$1" in
    --build) build="$2"; shift 2 ;;
    --sets) sets="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
    esac
done
bench="$build/bench/stitchbench"
[[ -x "$bench" ]] || { echo "build stitchbench first: $bench not found" >&2; exit 1; }
[[ -n "$sets" ]] || sets="$(cd "$data" && ls -d */ | tr -d /)"

printf '%-22s %6s %6s %-6s %-17s %11s %6s %7s %7s %7s %8s %8s %7s %7s %8s %8s %7s\n' \
    set images joined finder outcome size load_s conv_s memcpy features estimate compose back_s memcpy total_s est_mb peak_mb
for set in $sets; do
    start=$(date +%s.%N)
    line="$("$bench" "${args[@]}" "$data/$set" | grep '^RESULT' || true)"
    end=$(date +%s.%N)
    if [[ -z "$line" ]]; then
        printf '%-22s (no result)\n' "$set"
        continue
    fi
    declare -A f=()
    for kv in ${line#RESULT }; do f[${kv%%=*}]="${kv#*=}"; done
    printf '%-22s %6s %6s %-6s %-17s %11s %6s %7s %7s %7s %8s %8s %7s %7s %8.1f %8s %7s\n' \
        "${f[set]}" "${f[images]}" "${f[joined]}" "${f[finder]}" "${f[outcome]}" "${f[size]}" \
        "${f[load]}" "${f[convert]}" "${f[convert_memcpy]}" "${f[features]}" "${f[estimate]}" \
        "${f[compose]}" "${f[back]}" "${f[back_memcpy]}" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
        "${f[est_mb]}" "${f[peak_mb]}"
    unset f
done
