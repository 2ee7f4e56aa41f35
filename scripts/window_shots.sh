#!/usr/bin/env bash
# Screenshots of the window under a virtual X server, at its smallest size and at 1280 x 960,
# in Hungarian and English, with a picture open in Graphics 16 with the mask options showing:
# scripts/window_shots.sh BUILD_DIR OUT_DIR.
set -euo pipefail
build="${1:?build folder}"
out="${2:?output folder}"
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/deps.sh"
korvanta_ensure_packages "${KORVANTA_SHOT_PACKAGES[@]}"
mkdir -p "$out"
picture="$root/examples/hero.bmp"
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
# The window starts from remembered options of its own: Graphics 16, mask on, binary files.
mkdir -p "$config/Korvanta"
printf '[General]\ngraphicsMode=2\nfileType=1\nmask=true\nmagnification=4\n' \
  >"$config/Korvanta/Korvanta.ini"
shoot() {
  local lang="$1" size="$2" name="$3"
  XDG_CONFIG_HOME="$config" KORVANTA_LANG="$lang" xvfb-run -a -s "-screen 0 1400x1000x24" \
    bash -c '
      "$1" "$2" & app=$!
      for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "Korvanta" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
        sleep 0.2
      done
      xdotool windowmove "$id" 0 0
      if [ "$3" != min ]; then xdotool windowsize "$id" ${3/x/ }; fi
      sleep 1.5
      xwd -silent -id "$id" | convert xwd:- "$4"
      kill "$app"' _ "$build/korvanta" "$picture" "$size" "$out/$name.png"
}
for lang in hu en; do
  shoot "$lang" min "window-$lang-smallest"
  shoot "$lang" 1280x960 "window-$lang-1280x960"
done
ls -l "$out"
