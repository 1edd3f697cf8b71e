#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks its file list and
# its dependencies.
set -euo pipefail
build_dir=$1
cd "$build_dir"
cpack -G DEB >/dev/null
deb=$(ls -t lumivane_*.deb | head -n 1)
echo "package: $deb"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/lumivane \
            ./usr/share/applications/org.example.lumivane.desktop \
            ./usr/share/mime/packages/org.example.lumivane.xml \
            ./usr/share/metainfo/org.example.lumivane.metainfo.xml \
            ./usr/share/icons/hicolor/256x256/apps/lumivane.png \
            ./usr/share/icons/hicolor/scalable/apps/lumivane.svg \
            ./usr/share/doc/lumivane/copyright \
            ./usr/share/lumivane/help/index.html; do
    grep -qxF "$path" <<<"$files" || { echo "missing in package: $path"; exit 1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for dep in libqt5widgets5 libqt5gui5 libqt5core5a libopencv-stitching406 libopencv-core406 \
           qt5-image-formats-plugins kimageformat-plugins qttranslations5-l10n libheif1 libvips42 fonts-vlgothic; do
    grep -q "$dep" <<<"$depends" || { echo "missing dependency: $dep"; exit 1; }
done

# The copyright file must be machine-readable (DEP-5) and name the program's licence.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lumivane/copyright)
head -n 1 <<<"$copyright" |
    grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    { echo "copyright: not in the machine-readable format"; exit 1; }
grep -qxF "License: GPL-3+" <<<"$copyright" || { echo "copyright: no GPL-3+ licence"; exit 1; }
grep -qF "/usr/share/common-licenses/GPL-3" <<<"$copyright" ||
    { echo "copyright: no pointer to the licence text"; exit 1; }
echo "package contents, dependencies and copyright are complete"
