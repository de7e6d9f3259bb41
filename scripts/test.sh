#!/usr/bin/env bash
# Sets up, builds and runs every test twice: a plain optimised build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. No display is needed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/deps.sh"
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
for variant in plain sanitize; do
  dir="$top/build-test-$variant"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = sanitize ] && flags=(-DCMAKE_BUILD_TYPE=Debug -DORRIN_SANITIZE=ON -DORRIN_BUILD_BENCHMARKS=OFF)
  echo "=== $variant build ==="
  cmake -S "$top" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $variant tests ==="
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
done
