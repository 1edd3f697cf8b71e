#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Lumivane.
# Only missing packages are installed; run as root (or through sudo).
set -euo pipefail

packages=(
    g++ make cmake pkg-config
    lld                            # links the test programs several times faster
    qtbase5-dev qttools5-dev-tools qttools5-dev
    qt5-image-formats-plugins     # TIFF reading and writing at run time
    qttranslations5-l10n          # the toolkit's own dialogs and key names in the interface language
    kimageformat-plugins          # HEIC, AVIF, JPEG XL and camera raw photos at run time
    libheif-dev                   # a HEIC photo's size from its header, without decoding
    libexiv2-dev                  # camera, lens and date of the photos kept in the panorama
    libtiff-dev                   # panoramas too large for memory, as tiled pyramids on disk
    libvips-dev                   # saving those as JPEG, PNG and Deep Zoom a strip at a time
    libopencv-dev
    libceres-dev                   # bundle adjustment with lens distortion
    fonts-vlgothic fonts-dejavu-core   # Japanese and Cyrillic interface texts
    xvfb xauth                     # a display for screenshots and manual runs without one
    desktop-file-utils appstream dpkg-dev   # launcher, metainfo and package checks
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
