#!/usr/bin/env bash
# Runs regbench over the shared photo sets for one or more configurations and
# prints, per configuration, the photos joined and the time of each registration
# stage per set, then totals. The heavy sets run under /work/.heavy.lock when
# that lock exists (several developers share the machine).
#
# Usage: bench/regsweep.sh [--build DIR] [--data DIR] [--sets "a b"] [--heavy] [--repeat N]
#                          [--tsv FILE] NAME="regbench options" ...
#   e.g. bench/regsweep.sh before="--plan orb,sift --library-finder --library-matcher --all-pairs" \
#                          orb2000="--budget 2000"
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
data="$root/../shared/data/real"
sets=""
heavy=0
repeat=1
tsv=""
configs=()
while (($#)); do
    case "$1" in
    --build) build="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --sets) sets="$2"; shift 2 ;;
    --heavy) heavy=1; shift ;;
    --repeat) repeat="$2"; shift 2 ;;
    --tsv) tsv="$2"; shift 2 ;;
    *=*) configs+=("$1"); shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
bench="$build/bench/regbench"
[[ -x "$build/regbench" ]] && bench="$build/regbench" # a copy of the program on its own
[[ -x "$bench" ]] || { echo "build regbench first: $bench not found" >&2; exit 1; }
if [[ -z "$sets" ]]; then
    sets="$(cd "$data" && ls -d */ | tr -d / | grep -v -x -e makerspace -e boat | tr '\n' ' ')"
    ((heavy)) && sets="$sets makerspace boat"
fi
((${#configs[@]})) || configs=("default=")

run_one() { # set, options...
    local set="$1"; shift
    if [[ "$set" == makerspace || "$set" == boat ]] && [[ -e /work/.heavy.lock ]]; then
        flock /work/.heavy.lock "$bench" "$@" "$data/$set"
    else
        "$bench" "$@" "$data/$set"
    fi
}

[[ -n "$tsv" ]] && printf 'config\tset\trun\timages\tjoined\tfeatures\tpreview\tmatch\testimate\tfeatures_cpu\tmatch_cpu\testimate_cpu\tpreviewed\tselected\tbridged\tmean_features\trms\tworst_pair_rms\tpeak_mb\tleft\n' >"$tsv"
for config in "${configs[@]}"; do
    name="${config%%=*}"
    read -r -a options <<<"${config#*=}"
    echo "== $name: ${options[*]:-(defaults)}"
    printf '%-22s %4s %6s %8s %8s %8s %8s %8s %8s %6s %6s %6s %7s %5s\n' \
        set imgs joined feat_s prev_s match_s est_s feat_cpu match_cpu pairs bridged feats rms left
    total_images=0 total_joined=0
    sum_f=0 sum_m=0 sum_e=0 sum_fc=0 sum_mc=0 sum_ec=0
    for set in $sets; do
        for ((run = 1; run <= repeat; run++)); do
            line="$(run_one "$set" "${options[@]}" | grep '^RESULT' || true)"
            if [[ -z "$line" ]]; then
                printf '%-22s (no result)\n' "$set"
                continue
            fi
            declare -A f=()
            for kv in ${line#RESULT }; do f[${kv%%=*}]="${kv#*=}"; done
            printf '%-22s %4s %6s %8s %8s %8s %8s %8s %8s %6s %6s %6s %7s %s\n' \
                "$set" "${f[images]}" "${f[joined]}" "${f[features]}" "${f[preview]}" "${f[match]}" \
                "${f[estimate]}" "${f[features_cpu]}" "${f[match_cpu]}" \
                "$((f[selected] + f[bridged]))" "${f[bridged]}" "${f[mean_features]}" "${f[rms]}" "${f[left]}"
            [[ -n "$tsv" ]] && printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' \
                "$name" "$set" "$run" "${f[images]}" "${f[joined]}" "${f[features]}" "${f[preview]}" \
                "${f[match]}" "${f[estimate]}" "${f[features_cpu]}" "${f[match_cpu]}" "${f[estimate_cpu]}" \
                "${f[previewed]}" "${f[selected]}" "${f[bridged]}" "${f[mean_features]}" "${f[rms]}" \
                "${f[worst_pair_rms]}" "${f[peak_mb]}" "${f[left]}" >>"$tsv"
            if ((run == 1)); then
                total_images=$((total_images + f[images]))
                total_joined=$((total_joined + f[joined]))
                read -r sum_f sum_m sum_e sum_fc sum_mc sum_ec < <(awk -v a="$sum_f" -v b="$sum_m" \
                    -v c="$sum_e" -v d="$sum_fc" -v e="$sum_mc" -v g="$sum_ec" -v F="${f[features]}" \
                    -v M="${f[match]}" -v E="${f[estimate]}" -v FC="${f[features_cpu]}" \
                    -v MC="${f[match_cpu]}" -v EC="${f[estimate_cpu]}" \
                    'BEGIN { print a + F, b + M, c + E, d + FC, e + MC, g + EC }')
            fi
            unset f
        done
    done
    printf '%-22s %4s %6s %8.2f %8s %8.2f %8.2f %8.2f %8.2f\n' total "$total_images" "$total_joined" \
        "$sum_f" "" "$sum_m" "$sum_e" "$sum_fc" "$sum_mc"
done
