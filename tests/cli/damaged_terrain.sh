#!/usr/bin/env bash
# Damaged data is named, never half printed. A damaged terrain is named: kvtool terrain load exits 2 and says which part
# (definition, colour map, elevation, detail, character tiles) failed and why.
set -u
kvtool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
"$kvtool" demo-data game >/dev/null 2>&1 || { echo "FAILED: demo-data"; exit 1; }
for f in valley.trn valley.jpg valley.r16; do "$kvtool" pff extract game/terrains.pff $f $f >/dev/null || exit 1; done
# a game folder whose loose files (found first) replace the packed ones
case_dir() {  # case_dir NAME: a game folder of its own
  mkdir "$1"
  for f in game/*.pff game/*.bin game/*.def; do ln -s "$work/$f" "$1/"; done
}
expect() {  # expect FOLDER STDERR_TEXT
  "$kvtool" terrain load valley --data "$1" --out "$work" >/dev/null 2>err.txt
  local rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qF -- "$2" err.txt; then
    echo "FAILED: $1: exit code $rc (wanted 2), stderr: $(cat err.txt)"; fail=1
  else
    echo "ok: $1: $2"
  fi
}
"$kvtool" terrain load valley --data game --out "$work" >/dev/null || { echo "FAILED: the sound terrain"; fail=1; }

case_dir junk; python3 -c "import sys; sys.stdout.buffer.write(bytes(range(256)) * 40)" > junk/valley.trn
expect junk "terrain 'valley': "
case_dir nocolour; sed 's/^color_map valley/color_map gone/' valley.trn > nocolour/valley.trn
expect nocolour "terrain 'valley': colour map gone.tga: missing"
case_dir progressive; python3 - valley.jpg progressive/valley.jpg <<'PY'
import sys
b = bytearray(open(sys.argv[1], 'rb').read())
b[b.index(b'\xff\xc0') + 1] = 0xC2
open(sys.argv[2], 'wb').write(b)
PY
expect progressive "colour map valley.jpg: unsupported JPEG kind (progressive)"
case_dir cut; head -c 3000 valley.jpg > cut/valley.jpg
expect cut "colour map valley.jpg: truncated"
case_dir noelev; sed 's/^elev_map valley.r16/elev_map gone.r16/' valley.trn > noelev/valley.trn
expect noelev "elevation gone.r16: missing"
case_dir huge; printf 'R16a\001\000\001\000\001\000\001\000' > huge/valley.r16
expect huge "elevation valley.r16: too large (65537"
case_dir short; python3 -c "import sys, struct; sys.stdout.buffer.write(b'R16a' + struct.pack('<II', 1024, 1024) + bytes(1000))" > short/valley.r16
expect short "elevation valley.r16: its size 1024"
case_dir nodetail; sed 's/^detail_map valleych/detail_map gone.pcx/' valley.trn > nodetail/valley.trn
expect nodetail "detail gone.pcx: missing"
case_dir notiles; sed 's/^detail_color tiles/detail_color gone.tga/' valley.trn > notiles/valley.trn
expect notiles "character tiles gone.tga: missing"

# an archive whose directory runs past its end: kvtool pff list prints no half document
python3 -c "import sys, struct; sys.stdout.buffer.write(struct.pack('<I4sIII', 20, b'PFF3', 2, 32, 20) + bytes(32))" > bad.pff
"$kvtool" pff list bad.pff >list.txt 2>err.txt
rc=$?
if [ "$rc" -eq 0 ] || [ -s list.txt ] || ! grep -qF "runs past its end" err.txt; then
  echo "FAILED: pff list of a bad directory: exit code $rc, stdout: $(head -c 200 list.txt)"; fail=1
else
  echo "ok: pff list of a bad directory prints nothing"
fi
exit $fail
