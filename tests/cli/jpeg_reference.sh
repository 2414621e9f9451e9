#!/usr/bin/env bash
# The JPEG decoder must equal, sample for sample, the reference decoder run
# with the integer IDCT and without fancy upsampling. Encodes a generated
# image with several samplings and restart intervals and compares.
set -u
kvtool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v cjpeg >/dev/null && command -v djpeg >/dev/null || { echo "cjpeg/djpeg missing"; exit 1; }
python3 - "$work/in.ppm" <<'PY'
import math, random, sys
random.seed(3)
w, h = 203, 117
data = bytearray()
for y in range(h):
    for x in range(w):
        r = int(128 + 100 * math.sin(x / 13.0) + random.randint(-20, 20))
        g = int(128 + 100 * math.cos(y / 7.0 + x / 31.0) + random.randint(-20, 20))
        data += bytes([max(0, min(255, r)), max(0, min(255, g)), (x * 3 + y * 5) % 256])
open(sys.argv[1], 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + data)
PY
failed=0
for opt in "-sample 1x1" "-sample 2x1" "-sample 1x2" "-sample 2x2" "-sample 4x1" "-sample 3x1" \
           "-sample 2x2 -restart 1" "-sample 2x1 -restart 3B" "-quality 100" "-optimize"; do
  # shellcheck disable=SC2086
  cjpeg $opt -baseline -outfile "$work/t.jpg" "$work/in.ppm"
  djpeg -dct int -nosmooth -ppm -outfile "$work/ref.ppm" "$work/t.jpg"
  if ! "$kvtool" image decode "$work/t.jpg" "$work/ours.ppm"; then
    echo "decode failed: $opt"; failed=1; continue
  fi
  if cmp -s "$work/ref.ppm" "$work/ours.ppm"; then echo "same: $opt"; else echo "differs: $opt"; failed=1; fi
done
# sequential files of several scans: one component at a time, in another
# order, and two components interleaved before the third
for script in "0;1;2;" "2;0;1;" "0 1;2;"; do
  echo "$script" | tr ';' '\n' | sed '/^$/d; s/$/;/' > "$work/scans.txt"
  cjpeg -sample 2x2 -baseline -scans "$work/scans.txt" -outfile "$work/t.jpg" "$work/in.ppm"
  djpeg -dct int -nosmooth -ppm -outfile "$work/ref.ppm" "$work/t.jpg"
  if ! "$kvtool" image decode "$work/t.jpg" "$work/ours.ppm"; then
    echo "decode failed: scans $script"; failed=1; continue
  fi
  if cmp -s "$work/ref.ppm" "$work/ours.ppm"; then echo "same: scans $script"; else echo "differs: scans $script"; failed=1; fi
done
# a progressive file is not baseline: refused
cjpeg -progressive -outfile "$work/p.jpg" "$work/in.ppm"
if "$kvtool" image decode "$work/p.jpg" "$work/ours.ppm" 2>/dev/null; then echo "progressive accepted"; failed=1; fi
exit $failed
