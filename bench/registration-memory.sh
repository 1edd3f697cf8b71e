#!/usr/bin/env bash
# Registration's memory and time over growing photo counts: sets made by repeating
# the grail and parrington photos (384 x 512), each repeat shifted by a pixel or
# two and a little brighter or darker so that none is a copy, and optionally
# shrunk to a quarter (--tiny: cheap features, so the tables over every pair of
# photos dominate). Runs bench/stitchbench --estimate-only under /usr/bin/time and
# prints, per count: the stage times, the peak resident size, the resident size
# before registration and the peak beyond it.
#
# Usage: bench/registration-memory.sh [--build DIR] [--tiny] [--work DIR] COUNT...
#   e.g. bench/registration-memory.sh 25 50 100; bench/registration-memory.sh --tiny 200 400
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
data="$root/../shared/data/real"
work="$(mktemp -d)"
tiny=0
counts=()
while (($#)); do
    case "$1" in
    --build) build="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --tiny) tiny=1; shift ;;
    *) counts+=("$1"); shift ;;
    esac
done
((${#counts[@]})) || { echo "usage: $0 [--build DIR] [--tiny] [--work DIR] COUNT..." >&2; exit 2; }
sources=("$data"/grail/*.jpg "$data"/parrington/*.jpg)

# Photo number i: source i mod the sources, repeat k = i / the sources.
make_photo() {
    local i=$1 out=$2
    local k=$((i / ${#sources[@]}))
    local flop=()
    # Beyond the shifts, a mirrored repeat is another photo still.
    ((k % 8 >= 4)) && flop=(-flop)
    local resize=()
    ((tiny)) && resize=(-resize 25%)
    convert "${sources[$((i % ${#sources[@]}))]}" "${flop[@]}" \
        -crop "$((380 - k % 4))x$((508 - k % 3))+$((k % 4))+$((k % 3))" +repage \
        -modulate $((98 + k % 5)) "${resize[@]}" -quality 92 "$out"
}

for count in "${counts[@]}"; do
    folder="$work/set$count"
    mkdir -p "$folder"
    for ((i = 0; i < count; ++i)); do
        photo=$(printf "%s/p%05d.jpg" "$folder" "$i")
        [[ -f $photo ]] || make_photo "$i" "$photo"
    done
    log="$work/run$count"
    /usr/bin/time -v "$build/bench/stitchbench" --estimate-only --trace --finder orb \
        --no-second-look "$folder" >"$log.out" 2>"$log.err"
    peak=$(awk '/Maximum resident/ {print int($6 / 1024)}' "$log.err")
    before=$(awk '/^progress/ {print $7; exit}' "$log.err")
    cpu=$(awk '/User time/ {u = $4} /System time/ {s = $4} END {print u + s}' "$log.err")
    echo "photos=$count $(grep '^STAGES' "$log.out") cpu_s=$cpu peak_mb=$peak" \
        "before_mb=$before beyond_mb=$((peak - before))"
done
