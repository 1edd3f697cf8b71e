#!/usr/bin/env bash
# Rendered sets drawn at random (truth/randomset.h), split once and for all into a
# development half, which may be looked at and tuned on, and a held-out half,
# which is only ever scored: once per change, both figures reported. A policy that
# does worse on the held-out sets than on the development sets is tuned, not general.
#
# Usage: bench/random-truth.sh [--split dev|held-out] [--tools "ours hugin"] [--build DIR]
#                              [--out DIR] [--list] [--render-only] [--registration "regbench options"]
#   --list           print the split's set names and what each holds, nothing else
#   --render-only    render the split's photos into OUT/NAME/photos and stop
#   --registration   registration alone (bench/regbench with these options): joined
#                    views and registration time per set, no panorama, no score
# Without --registration it stitches and scores every set with bench/truth-bench.sh
# and ends with the summary: sets with every view joined, views joined, and the
# RMS (photo pixels) median and worst, per tool. Run it with nice on a shared machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="$root/bench/out/random"
split=dev
tools="ours"
list=0
render_only=0
registration=""
registration_set=0
while (($#)); do
    case "$1" in
    --split) split="$2"; shift 2 ;;
    --tools) tools="$2"; shift 2 ;;
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    --list) list=1; shift ;;
    --render-only) render_only=1; shift ;;
    --registration) registration="$2"; registration_set=1; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done

# The split. These seeds never change: a held-out seed that was looked at is no
# longer held out, and new sets get new seeds.
case "$split" in
dev) seeds="$(seq 1 40)" ;;
held-out) seeds="$(seq 1001 1032)" ;;
*) echo "--split is dev or held-out" >&2; exit 2 ;;
esac
names=""
for seed in $seeds; do names="$names random_$seed"; done

bin="$build/bench"
[[ -x "$bin/truthtool" ]] || { echo "build truthtool first ($bin)" >&2; exit 1; }

if ((list)); then
    for name in $names; do "$bin/truthtool" describe "$name"; done
    exit 0
fi

for name in $names; do
    photos="$out/$name/photos"
    if [[ ! -f "$photos/truth.yml" ]]; then
        mkdir -p "$photos"
        "$bin/truthtool" render "$name" "$photos" >/dev/null
    fi
done
((render_only)) && exit 0

if ((registration_set)); then
    [[ -x "$bin/regbench" ]] || { echo "build regbench first ($bin)" >&2; exit 1; }
    printf '%-12s %5s %6s %9s %9s  %s\n' set views joined reg_cpu_s reg_s left
    sets_full=0 sets=0 views_all=0 joined_all=0 cpu_all=0
    for name in $names; do
        # shellcheck disable=SC2086
        line="$("$bin/regbench" $registration "$out/$name/photos" | grep '^RESULT' || true)"
        field() { grep -o " $1=[^ ]*" <<<"$line" | head -1 | cut -d= -f2; }
        views="$(field images)" joined="$(field joined)"
        cpu="$(awk -v a="$(field features_cpu)" -v b="$(field match_cpu)" -v c="$(field estimate_cpu)" \
            'BEGIN { printf "%.2f", a + b + c }')"
        wall="$(awk -v a="$(field features)" -v b="$(field match)" -v c="$(field estimate)" \
            'BEGIN { printf "%.2f", a + b + c }')"
        printf '%-12s %5s %6s %9s %9s  %s\n' "$name" "$views" "$joined" "$cpu" "$wall" "$(field left)"
        sets=$((sets + 1))
        ((joined == views)) && sets_full=$((sets_full + 1))
        views_all=$((views_all + views))
        joined_all=$((joined_all + joined))
        cpu_all="$(awk -v a="$cpu_all" -v b="$cpu" 'BEGIN { print a + b }')"
    done
    echo "SUMMARY split=$split sets_full=$sets_full/$sets views=$joined_all/$views_all registration_cpu_s=$cpu_all"
    exit 0
fi

log="$out/$split-$(date -u +%Y%m%dT%H%M%S).txt"
"$root/bench/truth-bench.sh" --build "$build" --out "$out" --tools "$tools" --sets "$names" | tee "$log"
# set tool views joined rms p90 found seconds
awk -v part="$split" 'NR > 1 {
    tool = $2; sets[tool]++; views[tool] += $3; joined[tool] += $4
    if ($4 == $3) full[tool]++
    if ($5 != "-") { n[tool]++; rms[tool, n[tool]] = $5 + 0 }
}
END {
    for (tool in sets) {
        m = n[tool]
        for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++)
            if (rms[tool, j] < rms[tool, i]) { t = rms[tool, i]; rms[tool, i] = rms[tool, j]; rms[tool, j] = t }
        median = m ? (m % 2 ? rms[tool, (m + 1) / 2] : (rms[tool, m / 2] + rms[tool, m / 2 + 1]) / 2) : -1
        over = 0
        for (i = 1; i <= m; i++) if (rms[tool, i] > 0.5) over++
        printf "SUMMARY split=%s tool=%s sets_full=%d/%d views=%d/%d rms_median=%.3f rms_worst=%.3f scored=%d over_0.5px=%d\n",
            part, tool, full[tool], sets[tool], joined[tool], views[tool], median, m ? rms[tool, m] : -1, m, over
    }
}' "$log" | tee -a "$log"
