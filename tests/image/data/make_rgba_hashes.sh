#!/bin/bash
# Prints the expected-pixel table of bmp_suite_test.cpp: for each named BMP Suite file, the
# 64-bit FNV-1a hash of ImageMagick 6's decode as 8-bit RGBA, rows from the top.
# Usage: tests/image/data/make_rgba_hashes.sh SHARED_FOLDER/bmpsuite g/pal1.bmp g/pal8.bmp ...
set -euo pipefail
suite=$1
shift
for name in "$@"; do
  /usr/bin/convert "$suite/$name" -depth 8 rgba:- | python3 -c '
import sys
h = 0xcbf29ce484222325
for b in sys.stdin.buffer.read():
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
print("      {\"%s\", 0x%016x}," % (sys.argv[1], h))' "$name"
done
