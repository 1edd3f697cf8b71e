#!/usr/bin/env bash
# Registration against the number of photos: rendered sweeps of one scene
# (truthtool's sweep_N, rows of views all around, about 2 MP each at scale 1),
# registered by bench/regbench with the finder policy, first with the first pass
# scoring every pair, then with the index proposing the pairs to score. Prints
# per count and way: processor seconds of the features and of the matching
# (first pass, full matches and bridges), the pairs scored and matched, the photos
# joined (largest group of accepted pairs: no cameras, see regbench
# --no-estimate) and the peak resident memory of the process.
#
# Usage: bench/registration-scale.sh [--build DIR] [--out DIR] [--scale S]
#                                    [--every-pair-up-to N] COUNT...
#   --scale               photo size against the sweep's 1632 x 1224 (default 1)
#   --every-pair-up-to N  score every pair only up to N photos (default 500):
#                         beyond, n^2/2 first looks take hours
# Run it with nice on a shared machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="$root/bench/out/scale"
scale=1
every_up_to=500
counts=()
while (($#)); do
    case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --every-pair-up-to) every_up_to="$2"; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) counts+=("$1"); shift ;;
    esac
done
((${#counts[@]})) || counts=(50 200 500)
bin="$build/bench"
for tool in truthtool regbench; do
    [[ -x "$bin/$tool" ]] || { echo "build $tool first ($bin)" >&2; exit 1; }
done

printf '%6s %-10s %8s %9s %8s %8s %7s %8s\n' photos pairs feat_cpu match_cpu scored matched joined peak_mb
for count in "${counts[@]}"; do
    photos="$out/sweep_${count}_x$scale"
    if [[ ! -f "$photos/truth.yml" ]]; then
        mkdir -p "$photos"
        "$bin/truthtool" render "sweep_$count" "$photos" --scale "$scale" >/dev/null
    fi
    for way in every index; do
        from=1000000000
        [[ $way == index ]] && from=0
        if [[ $way == every ]] && ((count > every_up_to)); then
            printf '%6s %-10s %8s\n' "$count" "$way" "(not run)"
            continue
        fi
        line="$("$bin/regbench" --plan policy --no-estimate --index-from "$from" "$photos" |
            grep '^RESULT')"
        field() { grep -o " $1=[^ ]*" <<<"$line" | head -1 | cut -d= -f2; }
        printf '%6s %-10s %8s %9s %8s %8s %7s %8s\n' "$count" "$way" "$(field features_cpu)" \
            "$(field match_cpu)" "$(field previewed)" \
            "$(($(field selected) + $(field bridged)))" "$(field joined)" "$(field peak_mb)"
    done
done
