#!/bin/bash
# How long `korvanta-cli export-bmp --mode 16` takes on a full-size 512 x 480 24-bit picture,
# side by side with a plain copy of the same file (the floor any writer of that many bytes
# stands on) and with ImageMagick 6 reducing the picture to the 16 TVC colours.
# Goals: export-bmp at most 2x cp, and at least 20x faster than convert.
#
# Usage: bench/export_bmp_speed.sh BUILD_FOLDER [RUNS]
# Builds nothing: BUILD_FOLDER must already hold korvanta-cli. RUNS defaults to 200 (30 for
# convert, which is far slower). Uses hyperfine when installed, else a timed loop.
set -euo pipefail

build=${1:?usage: $0 BUILD_FOLDER [RUNS]}
runs=${2:-200}
cli=$(cd "$build" && pwd)/korvanta-cli
[ -x "$cli" ] || { echo "no korvanta-cli in $build" >&2; exit 1; }
# ImageMagick 6's own convert, not whatever else answers to the name first.
magick=/usr/bin/convert
[ -x "$magick" ] || magick=$(command -v convert) || { echo "ImageMagick's convert is missing" >&2; exit 1; }
convertRuns=$((runs < 30 ? runs : 30))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
in=$work/noise.bmp
palette=$work/palette.bmp

# 512 x 480 random noise, stored as an uncompressed 24-bit BMP (BMP3: a 40-byte header).
"$magick" -size 512x480 xc: +noise Random -type TrueColor "BMP3:$in"
# The 16 TVC colours, one pixel each, taken from the program's own colour sample picture.
"$cli" colour-sample -o "$work/sample.bmp" >/dev/null
"$magick" "$work/sample.bmp" -unique-colors -type TrueColor "BMP3:$palette"
colours=$("$magick" "$palette" -format '%k' info:)
[ "$colours" = 16 ] || { echo "palette has $colours colours, not 16" >&2; exit 1; }

exportCmd="$cli export-bmp --mode 16 $in -o $work/out-export.bmp"
copyCmd="cp $in $work/out-copy.bmp"
convertCmd="$magick $in +dither -remap $palette BMP3:$work/out-convert.bmp"

# Mean seconds of one command over n runs.
mean_seconds() {
  local n=$1 cmd=$2
  if command -v hyperfine >/dev/null; then
    hyperfine --shell=none --warmup 3 --runs "$n" --export-json "$work/h.json" "$cmd" >/dev/null
    python3 -c 'import json,sys; print("%.6f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' \
      "$work/h.json"
  else
    local start end
    for _ in 1 2 3; do $cmd >/dev/null; done
    start=$(date +%s.%N)
    for ((i = 0; i < n; i++)); do $cmd >/dev/null; done
    end=$(date +%s.%N)
    echo "scale=6; ($end - $start) / $n" | bc
  fi
}

tool=$(command -v hyperfine >/dev/null && echo hyperfine || echo "date loop")
echo "export-bmp --mode 16 of a 512x480 24-bit noise picture ($tool)"
export=$(mean_seconds "$runs" "$exportCmd")
copy=$(mean_seconds "$runs" "$copyCmd")
convert=$(mean_seconds "$convertRuns" "$convertCmd")
python3 - "$export" "$copy" "$convert" "$runs" "$convertRuns" <<'EOF'
import sys
export, copy, convert = map(float, sys.argv[1:4])
print(f"korvanta-cli export-bmp: {export * 1000:9.3f} ms  ({sys.argv[4]} runs)")
print(f"cp:                      {copy * 1000:9.3f} ms  ({sys.argv[4]} runs)")
print(f"convert -remap:          {convert * 1000:9.3f} ms  ({sys.argv[5]} runs)")
print(f"export / cp:      {export / copy:6.2f}x   (goal: at most 2x)")
print(f"convert / export: {convert / export:6.2f}x   (goal: at least 20x)")
EOF
