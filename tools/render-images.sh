#!/usr/bin/env bash
# Renders the program's built-in images from the SVG drawings in
# resources/img-src/ into resources/img/ (the files the resource collection
# embeds) and the desktop icon theme folders under resources/icons/.
#
# Needs the Debian packages librsvg2-bin (rsvg-convert) and imagemagick
# (convert, identify); it installs nothing itself:
#   apt-get install -y --no-install-recommends librsvg2-bin imagemagick
#
# The output is byte-for-byte reproducible with the same tool versions: the
# texture comes from fixed noise seeds on a single thread, and no PNG carries
# a time stamp. Run it again after editing any drawing and commit the results.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
src=$root/resources/img-src
img=$root/resources/img
icons=$root/resources/icons/hicolor

for tool in rsvg-convert convert identify; do
    if ! command -v "$tool" >/dev/null; then
        echo "render-images: $tool not found; install librsvg2-bin and imagemagick" >&2
        exit 1
    fi
done

export LC_ALL=C
# OpenMP splits noise generation between threads in no fixed order, which
# would make the texture differ from run to run.
export MAGICK_THREAD_LIMIT=1

# name:width:height for every PNG drawn from resources/img-src/<name>.svg
pngs=(
    add:32:32 add-folder:32:32
    remove:32:32 remove-disabled:32:32
    clear:32:32 clear-disabled:32:32
    save:32:32 save-disabled:32:32
    run:32:32 run-disabled:32:32
    run-all:32:32 run-all-disabled:32:32
    crop:32:32 crop-disabled:32:32
    zoom-in:32:32 zoom-in-disabled:32:32
    zoom-out:32:32 zoom-out-disabled:32:32
    normal-view:32:32 normal-view-disabled:32:32
    zoom-to-fit:32:32 zoom-to-fit-disabled:32:32
    information:32:32
    help:32:32
    app-icon:128:128
    menubar-item:300:10
    button:113:31
    button-hover:113:31
    slider-handle:18:18
    slider-handle-hover:18:18
    arrow-down:7:7
    arrow-up:7:7
    checkbox-indicator:16:16
    left-out:64:64
)
desktop_sizes=(16 22 24 32 48 64 128 256)

# Fails loudly when a file does not come out exactly as the resource list expects.
check() {
    local file=$1 expected=$2 got
    got=$(identify -format '%m %wx%h %[interlace]' "$file")
    if [[ $got != "$expected" ]]; then
        echo "render-images: $file is '$got', expected '$expected'" >&2
        exit 1
    fi
}

render_svg() {
    local in=$1 out=$2 width=$3 height=$4
    rsvg-convert --width="$width" --height="$height" --format=png --output="$out" "$in"
    check "$out" "PNG ${width}x${height} None"
}

# A dark, seamlessly tiling texture: fine grain blended with soft mottling,
# both blurred with wrap-around edges so the tile has no visible seam, then
# squeezed into #2B2B2B..#333333 so light text stays readable on it.
render_texture() {
    local out=$1
    convert -limit thread 1 \
        -size 400x400 -seed 1729 xc:gray50 +noise Random -colorspace Gray \
        -virtual-pixel tile -blur 0x0.6 -contrast-stretch 1%x1% \
        \( -size 400x400 -seed 2718 xc:gray50 +noise Random -colorspace Gray \
        -virtual-pixel tile -blur 0x12 -contrast-stretch 1%x1% \) \
        -compose blend -define compose:args=50 -composite \
        -contrast-stretch 1%x1% +level 16.9%,20.0% \
        -type TrueColor -strip -interlace Plane -quality 92 "jpeg:$out"
    check "$out" "JPEG 400x400 JPEG"
}

mkdir -p "$img"
for entry in "${pngs[@]}"; do
    IFS=: read -r name width height <<<"$entry"
    render_svg "$src/$name.svg" "$img/$name.png" "$width" "$height"
done
render_texture "$img/texture.jpg"

for size in "${desktop_sizes[@]}"; do
    mkdir -p "$icons/${size}x${size}/apps"
    render_svg "$src/app-icon.svg" "$icons/${size}x${size}/apps/lumivane.png" "$size" "$size"
done
mkdir -p "$icons/scalable/apps"
cp "$src/app-icon.svg" "$icons/scalable/apps/lumivane.svg"

echo "render-images: $((${#pngs[@]} + 1)) images in ${img#"$root"/}, ${#desktop_sizes[@]} sizes + scalable in ${icons#"$root"/}"
