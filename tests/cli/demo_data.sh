#!/usr/bin/env bash
# The demo game folder end to end: generate it, load it as the editor does,
# and run every command on its sample missions, terrains and models.
set -u
kvtool=$1
out=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@" >"$work/out.txt" 2>"$work/err.txt"; then echo "ok: $what"; else
    echo "FAILED: $what"; cat "$work/err.txt"; fail=1; fi
}
# the Windows programs that exist in the stand-ins folder go where they belong
mkdir -p "$work/bin"
for f in pack.exe KV1MED.DLL kv1med.exe KV1ZazEda.exe HXGUI.exe; do echo "$f" > "$work/bin/$f"; done
check "demo-data" "$kvtool" demo-data "$work/game" --stand-ins "$work/bin"
for f in pack.exe KV1MED.DLL kv1med.exe KV1ZazEda.exe halvard/HXGUI.exe; do
  [ "$(cat "$work/game/$f" 2>/dev/null)" = "$(basename "$f")" ] || { echo "FAILED: $f not placed"; fail=1; }
done
for f in KVMedLoader.exe modelview.exe HXGUI.exe; do
  [ ! -e "$work/game/$f" ] || { echo "FAILED: $f placed"; fail=1; }
done
for m in ashfall coastal; do
  check "$m check" "$kvtool" mission check "$work/game/$m.mis" --data "$work/game"
  check "$m dump" "$kvtool" mission dump "$work/game/$m.mis" --data "$work/game"
  grep -q '"trigger_descriptions": \[' "$work/out.txt" || { echo "FAILED: $m dump has no event descriptions"; fail=1; }
  check "$m render" "$kvtool" mission render "$work/game/$m.mis" "$work/$m.png" --data "$work/game"
  head -c 8 "$work/$m.png" | od -An -c | grep -q 'P   N   G' || { echo "FAILED: $m.png is not a PNG"; fail=1; }
  # the PNG's chunks, stream and rows decode to the pixels of the same picture as PPM
  check "$m render as PPM" "$kvtool" mission render "$work/game/$m.mis" "$work/$m.ppm" --data "$work/game"
  python3 "$(dirname "$0")/png_equals_ppm.py" "$work/$m.png" "$work/$m.ppm" || { echo "FAILED: $m.png differs from $m.ppm"; fail=1; }
  check "$m export" "$kvtool" mission export "$work/game/$m.mis" "$work/$m.bms" --data "$work/game"
  cmp -s "$work/$m.bms" "$work/game/$m.bms" || { echo "FAILED: $m export differs from the generated one"; fail=1; }
  # the round trip: read and saved again, the file is the same but for its header's time
  check "$m save" "$kvtool" mission save "$work/game/$m.mis" "$work/$m.again.mis"
  cmp -s <(tail -n +2 "$work/game/$m.mis") <(tail -n +2 "$work/$m.again.mis") ||
    { echo "FAILED: $m.mis does not save back to the same text"; fail=1; }
  check "$m lists" "$kvtool" mission lists "$work/game/$m.mis" --data "$work/game" --groups "$work/g.txt" \
    --waypoints "$work/w.txt" --areatriggers "$work/a.txt" --events "$work/e.txt"
done
check "terrain valley (JPEG colour map, R16)" "$kvtool" terrain load valley --data "$work/game" --out "$work"
grep -q '"detail_present": true' "$work/out.txt" || { echo "FAILED: valley has no character tiles"; fail=1; }
check "terrain coast (TGA colour map, PCX)" "$kvtool" terrain load coast --data "$work/game" --out "$work"
# the data formats: archives, text tables, item definitions, binary missions
check "pff list" "$kvtool" pff list "$work/game/da2.pff"
grep -q '"name": "items.def"' "$work/out.txt" || { echo "FAILED: da2.pff lists no items.def"; fail=1; }
check "pff extract (scrambled entry)" "$kvtool" pff extract "$work/game/da2.pff" text.bin "$work/text.bin"
check "text get" "$kvtool" text get "$work/text.bin" "dialog message" ok
[ "$(cat "$work/out.txt")" = "OK" ] || { echo "FAILED: text get answered '$(cat "$work/out.txt")'"; fail=1; }
check "text dump" "$kvtool" text dump "$work/text.bin"
printf '# a comment\n[Greeting]\nHELLO = Hello,\\tworld\\n\n' > "$work/src.txt"
check "text build" "$kvtool" text build "$work/src.txt" "$work/src.bin"
check "text get after build" "$kvtool" text get "$work/src.bin" Greeting HELLO
[ "$(cat "$work/out.txt")" = "$(printf 'Hello,\tworld\n')" ] || { echo "FAILED: escapes"; fail=1; }
check "pff build" "$kvtool" pff build "$work/mine.pff" --scramble "$work/src.txt" "$work/src.bin"
check "pff extract from the built archive" "$kvtool" pff extract "$work/mine.pff" src.txt "$work/back.txt"
cmp -s "$work/src.txt" "$work/back.txt" || { echo "FAILED: archive round trip"; fail=1; }
check "pff build, long entries" "$kvtool" pff build "$work/long.pff" --long-entries "$work/src.txt" "$work/src.bin"
check "pff list, long entries" "$kvtool" pff list "$work/long.pff"
grep -q '"name": "src.bin"' "$work/out.txt" || { echo "FAILED: the second 36-byte entry"; fail=1; }
check "items dump" "$kvtool" items dump --data "$work/game"
grep -q '"name": "Blue Rifleman"' "$work/out.txt" || { echo "FAILED: display names from da2items.bin"; fail=1; }
check "bms fix" "$kvtool" bms fix "$work/ashfall.bms" --map "Fixed" --camo 1
check "bms show" "$kvtool" bms show "$work/ashfall.bms"
grep -q '"name": "Fixed"' "$work/out.txt" && grep -q '"count_6003": 1' "$work/out.txt" || { echo "FAILED: bms fix"; fail=1; }
# the image readers from the command line, and the PCX writer's round trip
check "pff extract valleych.pcx" "$kvtool" pff extract "$work/game/terrains.pff" valleych.pcx "$work/ch.pcx"
check "image pcx" "$kvtool" image pcx "$work/ch.pcx" "$work/ch2.pcx"
check "image decode pcx" "$kvtool" image decode "$work/ch.pcx" "$work/ch.pgm"
check "image decode written pcx" "$kvtool" image decode "$work/ch2.pcx" "$work/ch2.pgm"
cmp -s "$work/ch.pgm" "$work/ch2.pgm" || { echo "FAILED: PCX round trip"; fail=1; }
check "pff extract coast.tga (scrambled)" "$kvtool" pff extract "$work/game/terrains.pff" coast.tga "$work/coast.tga"
check "image decode tga" "$kvtool" image decode "$work/coast.tga" "$work/coast.ppm"
check "pff extract valley.r16" "$kvtool" pff extract "$work/game/terrains.pff" valley.r16 "$work/v.r16"
check "image decode r16-false" "$kvtool" image decode "$work/v.r16" "$work/v.ppm" --as r16-false
check "pff extract coastel.pcx" "$kvtool" pff extract "$work/game/terrains.pff" coastel.pcx "$work/el.pcx"
check "image decode pcx-height" "$kvtool" image decode "$work/el.pcx" "$work/el.ppm" --as pcx-height
if [ -n "$out" ]; then mkdir -p "$out" && cp "$work"/*.png "$out"/; fi
exit $fail
