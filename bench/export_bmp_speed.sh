#!/bin/bash
# How long the command-line tool takes on a full-size 512 x 480 24-bit noise picture, each
# command side by side with its floor measured in the same run:
#   export-bmp --mode 16        against cp of the same file, and ImageMagick 6 reducing the
#                               picture to the 16 TVC colours (convert +dither -remap);
#   save --mode 16 --format bin against cp;
#   info --mode 16              against export-bmp;
#   --help                      against /bin/true (the cost of starting a program at all).
# Goals: export-bmp at most 1.5x cp and at least 25x faster than convert; save at most 1.5x cp;
# --help at most 2x /bin/true; info at most 3x export-bmp.
# Where valgrind is installed, each command's instruction count (callgrind, one run, start-up
# included) is printed as well: on a busy machine it is the figure that does not drift.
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
saveCmd="$cli save --mode 16 --format bin $in -o $work/out-save.bin"
infoCmd="$cli info --mode 16 $in"
helpCmd="$cli --help"
copyCmd="cp $in $work/out-copy.bmp"
trueCmd="/bin/true"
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

# Instructions of one run, the loader and start-up included (0 without valgrind).
instructions() {
  if ! command -v valgrind >/dev/null; then echo 0; return; fi
  valgrind --tool=callgrind --callgrind-out-file=/dev/null $1 2>&1 >/dev/null |
    awk '/Collected/ {print $4}'
}

tool=$(command -v hyperfine >/dev/null && echo hyperfine || echo "date loop")
echo "korvanta-cli on a 512x480 24-bit noise picture ($tool; load average $(cut -d' ' -f1-3 /proc/loadavg))"
export=$(mean_seconds "$runs" "$exportCmd")
copy=$(mean_seconds "$runs" "$copyCmd")
save=$(mean_seconds "$runs" "$saveCmd")
info=$(mean_seconds "$runs" "$infoCmd")
help=$(mean_seconds "$runs" "$helpCmd")
true_=$(mean_seconds "$runs" "$trueCmd")
convert=$(mean_seconds "$convertRuns" "$convertCmd")
irs=()
for cmd in "$exportCmd" "$copyCmd" "$saveCmd" "$infoCmd" "$helpCmd" "$trueCmd"; do
  irs+=("$(instructions "$cmd")")
done
python3 - "$export" "$copy" "$save" "$info" "$help" "$true_" "$convert" "$runs" "$convertRuns" \
  "${irs[@]}" <<'EOF'
import sys
export, copy, save, info, help_, true_, convert = map(float, sys.argv[1:8])
runs, convertRuns = sys.argv[8], sys.argv[9]
ir = dict(zip(["export", "cp", "save", "info", "help", "true"], map(int, sys.argv[10:16])))
def line(name, seconds, n, key=None):
    extra = f"  {ir[key]:>12,} instructions" if key and ir[key] else ""
    print(f"{name:<27}{seconds * 1000:9.3f} ms  ({n} runs){extra}")
line("korvanta-cli export-bmp:", export, runs, "export")
line("cp:", copy, runs, "cp")
line("korvanta-cli save --bin:", save, runs, "save")
line("korvanta-cli info:", info, runs, "info")
line("korvanta-cli --help:", help_, runs, "help")
line("/bin/true:", true_, runs, "true")
line("convert -remap:", convert, convertRuns)
print(f"export / cp:      {export / copy:6.2f}x   (goal: at most 1.5x)")
print(f"convert / export: {convert / export:6.2f}x   (goal: at least 25x)")
print(f"save / cp:        {save / copy:6.2f}x   (goal: at most 1.5x)")
print(f"--help / true:    {help_ / true_:6.2f}x   (goal: at most 2x)")
print(f"info / export:    {info / export:6.2f}x   (goal: at most 3x)")
EOF
