#!/usr/bin/env bash
# Regenerates the committed phone and camera format fixtures from a drawn test
# pattern and one shared photo, with Debian's own encoders (libheif-examples,
# libavif-bin, libjxl-tools, imagemagick, python3-tifffile and libheif-dev for the
# one HEIC that needs an orientation heif-enc cannot write).
# Run from anywhere: bash tests/data/make-fixtures.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
photo=${LUMIVANE_PIER_PHOTO:-$here/../../../shared/data/real/pier/2.jpg}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The pattern: 48 x 32, blue, a red block at the top left and a green one at the
# top right. Stored this way and marked "rotate 90 degrees clockwise" (EXIF
# orientation 6), it must come out 32 x 48 with red at the top right and green
# at the bottom right.
convert -size 48x32 xc:blue -fill red -draw 'rectangle 0,0 11,7' \
    -fill lime -draw 'rectangle 36,0 47,7' "$work/pattern.png"
convert "$work/pattern.png" "$work/pattern.ppm"

# HEIC: irot/imir boxes, written through libheif's encoding options.
gcc -O1 "$here/fixtures-src/heif_oriented.c" -o "$work/heif_oriented" \
    $(pkg-config --cflags --libs libheif)
"$work/heif_oriented" "$work/pattern.ppm" "$here/orient6.heic" 90 6

# AVIF: irot 3 turns the picture 270 degrees anticlockwise, that is 90 clockwise.
avifenc --speed 10 --min 0 --max 10 --irot 3 "$work/pattern.png" "$here/orient6.avif" >/dev/null

# JPEG XL: cjxl carries a JPEG's EXIF orientation into the codestream's own field.
convert "$work/pattern.png" -quality 95 "$work/pattern.jpg"
exiftool -q -overwrite_original -Orientation#=6 "$work/pattern.jpg"
cjxl --quiet "$work/pattern.jpg" "$here/orient6.jxl"

# Camera raw: a linear DNG with the TIFF orientation tag, developed by LibRaw.
/usr/bin/python3 "$here/fixtures-src/make_dng.py" "$work/pattern.ppm" "$here/orient6.dng" 6

# Three overlapping crops of one photo (501 x 375), as a phone would save them,
# with the photo's EXIF (a Sony DSC-W180, 2011-07-02): heif-enc takes it over from
# a JPEG, so the crops pass through one at quality 98.
for i in 0 1 2; do
    convert "$photo" -crop "261x375+$((i * 120))+0" +repage -quality 98 "$work/crop$i.jpg"
    heif-enc --quality 70 -o "$here/pier-crop$((i + 1)).heic" "$work/crop$i.jpg" >/dev/null
done
