#!/usr/bin/env bash
# Takes a screenshot of the real program on a virtual X server.
# usage: tools/screenshot.sh [--list-width=N] OUT.png [PHOTO_FOLDER [SURFACE_INDEX]]
# The interface language follows LANG, e.g. LANG=ja_JP.UTF-8 tools/screenshot.sh ja.png
# Needs a build in build/ (tools/run.sh or tools/test.sh make one) and xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake --build "$build" --target lumivane-screenshot >/dev/null
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" xvfb-run -a -s '-screen 0 1440x900x24' \
    "$build/tools/lumivane-screenshot" "$@"
