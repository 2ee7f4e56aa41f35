#!/usr/bin/env bash
# Builds Korvanta into build/ and starts the window; "scripts/run.sh cli ARGS" runs korvanta-cli.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
korvanta_ensure_packages "${KORVANTA_BUILD_PACKAGES[@]}"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target korvanta korvanta-cli
if [ "${1:-}" = "cli" ]; then
  shift
  exec "$root/build/korvanta-cli" "$@"
fi
exec "$root/build/korvanta" "$@"
