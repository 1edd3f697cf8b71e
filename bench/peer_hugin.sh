#!/usr/bin/env bash
# Peer: Hugin's command-line pipeline on a folder of photos, as a user would run it.
# Usage: bench/peer_hugin.sh FOLDER [WORKDIR]
# Prints: RESULT set=... images=N joined=J outcome=ok|failed size=WxH
# joined is the largest group of images that control points connect (checkpto);
# Hugin renders every image, connected or not, so fewer joined means a broken panorama.
set -uo pipefail
folder="${1:?usage: peer_hugin.sh FOLDER [WORKDIR]}"
work="${2:-}"
own_work=0
if [[ -z "$work" ]]; then
    work="$(mktemp -d)"
    own_work=1
fi
mkdir -p "$work"
trap '((own_work)) && rm -rf "$work"' EXIT
set_name="$(basename "$folder")"
shopt -s nullglob nocaseglob
files=("$folder"/*.{jpg,jpeg,png,tif,tiff})
shopt -u nocaseglob
count=${#files[@]}

result() {
    echo "RESULT set=$set_name images=$count joined=$1 outcome=$2 size=$3"
    exit 0
}

cd "$work" || exit 1
log="$work/hugin.log"
# Without an EXIF focal length pto_gen guesses; say the guess out loud so that
# every run of every set starts from the same field of view.
pto_gen -o p.pto "${files[@]}" >"$log" 2>&1 || result 0 failed 0x0
if grep -qi 'assuming a hfov\|no focal length\|could not read' "$log"; then
    pto_gen --fov=50 -o p.pto "${files[@]}" >>"$log" 2>&1 || result 0 failed 0x0
fi
cpfind --multirow -o p.pto p.pto >>"$log" 2>&1 || result 0 failed 0x0
cpclean -o p.pto p.pto >>"$log" 2>&1 || result 0 failed 0x0
autooptimiser -a -m -l -s -o p.pto p.pto >>"$log" 2>&1 || result 0 failed 0x0
# PEER_HUGIN_PROJECTION (Hugin's number, 2: equirectangular) fixes the output projection,
# for a comparison with panoramas drawn in that projection.
pano_modify ${PEER_HUGIN_PROJECTION:+--projection=$PEER_HUGIN_PROJECTION} --canvas=AUTO --crop=AUTO -o p.pto p.pto >>"$log" 2>&1 || result 0 failed 0x0

# "All images are connected." or "Found N unconnected image groups: [0, 1], [2]".
check="$(checkpto p.pto 2>&1)"
if grep -q 'All images are connected' <<<"$check"; then
    joined=$count
else
    joined=$(grep -o '\[[0-9, ]*\]' <<<"$check" | awk -F, '{ if (NF > m) m = NF } END { print m + 0 }')
fi
((joined >= 2)) || joined=0

hugin_executor --stitching --prefix=pano p.pto >>"$log" 2>&1 || result "$joined" failed 0x0
shopt -s nullglob
outputs=(pano.tif pano.jpg pano.png)
shopt -u nullglob
[[ ${#outputs[@]} -gt 0 && -s "${outputs[0]}" ]] || result "$joined" failed 0x0

# The output size from the panorama line: the crop (S left,right,top,bottom) or w x h.
size="$(awk '/^p / {
    w = 0; h = 0; crop = ""
    for (i = 2; i <= NF; ++i) {
        if ($i ~ /^w[0-9]/) w = substr($i, 2)
        else if ($i ~ /^h[0-9]/) h = substr($i, 2)
        else if ($i ~ /^S/) crop = substr($i, 2)
    }
    gsub(/"/, "", crop)
    if (crop != "") { split(crop, c, ","); w = c[2] - c[1]; h = c[4] - c[3] }
    print w "x" h
}' p.pto)"
result "$joined" ok "$size"
