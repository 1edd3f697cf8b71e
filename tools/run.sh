#!/usr/bin/env bash
# Installs what is missing, builds Lumivane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target lumivane
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting Lumivane on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a -s '-screen 0 1600x1000x24' build/lumivane
fi
exec build/lumivane
