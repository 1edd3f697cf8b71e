#!/usr/bin/env bash
# Stitches the rendered sets of known truth with our job, the direct cv::Stitcher
# program and Hugin's pipeline, and scores each panorama against the truth.
# Usage: bench/truth-bench.sh [--build DIR] [--sets "a b"] [--tools "ours direct hugin"]
#                             [--out DIR] [--scale S] [--score-only]
# --score-only scores the panoramas an earlier run left in DIR again, stitching nothing.
# Prints one line per set and tool: joined views, RMS and p90 of the residuals in
# photo pixels, the share of textured patches found in the truth, and seconds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
out="$root/bench/out/truth"
sets=""
tools="ours direct hugin"
scale=1
score_only=0
while (($#)); do
    case "$1" in
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --sets) sets="$2"; shift 2 ;;
    --tools) tools="$2"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    --scale) scale="$2"; shift 2 ;;
    --score-only) score_only=1; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done
bin="$build/bench"
for program in truthtool stitchbench directstitch; do
    [[ -x "$bin/$program" ]] || { echo "build $program first ($bin)" >&2; exit 1; }
done
[[ -n "$sets" ]] || sets="$("$bin/truthtool" list | awk '$2 + 0 >= 4 { print $1 }' | tr '\n' ' ')"

field() { grep -o " $1=[^ ]*" <<<"$2" | head -1 | cut -d= -f2; }

score() { # folder panorama -> "rms p90 measured/textured"
    local line
    line="$("$bin/truthtool" score "$1" "$2" 2>/dev/null | grep '^RESULT' || true)"
    if [[ "$(field scored "$line")" != yes ]]; then
        echo "- - -"
        return
    fi
    echo "$(field rms "$line") $(field p90 "$line") $(field measured "$line")/$(field textured "$line")"
}

printf '%-16s %-7s %6s %6s %7s %7s %11s %8s\n' set tool views joined rms_px p90_px found seconds
for set in $sets; do
    dir="$out/$set"
    photos="$dir/photos"
    if [[ ! -f "$photos/truth.yml" ]]; then
        mkdir -p "$photos"
        "$bin/truthtool" render "$set" "$photos" --scale "$scale" >/dev/null
    fi
    views=$(ls "$photos"/view_*.jpg | wc -l)
    for tool in $tools; do
        pano="$dir/$tool.png"
        [[ $tool == hugin ]] && pano="$dir/hugin.tif"
        if ((score_only)); then
            read -r rms p90 found <<<"$(score "$photos" "$pano")"
            printf '%-16s %-7s %6s %6s %7s %7s %11s %8s\n' "$set" "$tool" "$views" - "$rms" "$p90" "$found" -
            continue
        fi
        rm -f "$pano"
        start=$EPOCHREALTIME
        case "$tool" in
        ours)
            line="$("$bin/stitchbench" --save "$pano" "$photos" | grep '^RESULT' || true)"
            joined="$(field joined "$line")" ;;
        direct)
            line="$("$bin/directstitch" --save "$pano" "$photos" | grep '^RESULT' || true)"
            joined="$(field joined "$line")" ;;
        hugin)
            rm -rf "$dir/hugin"
            pano="$dir/hugin.png"
            line="$(PEER_HUGIN_PROJECTION=2 "$root/bench/peer_hugin.sh" "$photos" "$dir/hugin" | grep '^RESULT' || true)"
            joined="$(field joined "$line")"
            [[ -s "$dir/hugin/pano.tif" ]] && cp "$dir/hugin/pano.tif" "$dir/hugin.tif" && pano="$dir/hugin.tif" ;;
        *) echo "unknown tool $tool" >&2; exit 2 ;;
        esac
        seconds=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
        if [[ -s "$pano" ]]; then
            read -r rms p90 found <<<"$(score "$photos" "$pano")"
        else
            rms=- p90=- found=-
        fi
        printf '%-16s %-7s %6s %6s %7s %7s %11s %8s\n' "$set" "$tool" "$views" "${joined:-0}" \
            "$rms" "$p90" "$found" "$seconds"
    done
done
