#!/usr/bin/env bash
# Sets up, builds and starts Orrin; every argument is passed on (/c opens the settings).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --target orrin -j"$(nproc)"
exec "$top/build/app/orrin" "$@"
