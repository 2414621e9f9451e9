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
check "demo-data" "$kvtool" demo-data "$work/game"
for m in ashfall coastal; do
  check "$m check" "$kvtool" mission check "$work/game/$m.mis" --data "$work/game"
  check "$m dump" "$kvtool" mission dump "$work/game/$m.mis" --data "$work/game"
  grep -q '"description": "' "$work/out.txt" || { echo "FAILED: $m dump has no event descriptions"; fail=1; }
  check "$m render" "$kvtool" mission render "$work/game/$m.mis" "$work/$m.png" --data "$work/game"
  head -c 8 "$work/$m.png" | od -An -c | grep -q 'P   N   G' || { echo "FAILED: $m.png is not a PNG"; fail=1; }
  check "$m export" "$kvtool" mission export "$work/game/$m.mis" "$work/$m.bms" --data "$work/game"
  cmp -s "$work/$m.bms" "$work/game/$m.bms" || { echo "FAILED: $m export differs from the generated one"; fail=1; }
  check "$m lists" "$kvtool" mission lists "$work/game/$m.mis" --data "$work/game" --groups "$work/g.txt" \
    --waypoints "$work/w.txt" --areatriggers "$work/a.txt" --events "$work/e.txt"
done
check "terrain valley (JPEG colour map, R16)" "$kvtool" terrain load valley --data "$work/game" --out "$work"
grep -q '"detail_present": true' "$work/out.txt" || { echo "FAILED: valley has no character tiles"; fail=1; }
check "terrain coast (TGA colour map, PCX)" "$kvtool" terrain load coast --data "$work/game" --out "$work"
if [ -n "$out" ]; then mkdir -p "$out" && cp "$work"/*.png "$out"/; fi
exit $fail
