#!/usr/bin/env bash
# kvtool given what a new user might give it: every bad input or output gets
# a clear message and the same exit code for the same case (2 a missing,
# unreadable or bad input or a failed write, 64 a wrong command line), and nothing is written before every request has been checked.
set -u
kvtool=$1
samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail=0
expect() {  # expect EXIT_CODE STDERR_TEXT COMMAND_ARGS...
  local want_rc=$1 want_err=$2; shift 2
  "$kvtool" "$@" >out.txt 2>err.txt
  local rc=$?
  if [ "$rc" -ne "$want_rc" ] || { [ -n "$want_err" ] && ! grep -qF -- "$want_err" err.txt; }; then
    echo "FAILED: kvtool $*: exit code $rc (wanted $want_rc), stderr: $(cat err.txt)"
    fail=1
  else
    echo "ok: kvtool $*"
  fi
}
unchanged() {  # unchanged FILE COPY
  cmp -s "$1" "$2" || { echo "FAILED: $1 was changed"; fail=1; }
}

cp "$samples/demo.mis" m.mis
mkdir adir
printf '[Dialog Message]\nOK = OK\n' > src.txt
"$kvtool" text build src.txt text.bin >/dev/null || { echo "FAILED: text build"; exit 1; }
"$kvtool" pff build x.pff src.txt text.bin >/dev/null || { echo "FAILED: pff build"; exit 1; }
cp x.pff x.copy
# a small game folder (text tables only) for the commands that need game data
mkdir game
cp text.bin game/text.bin
cp text.bin game/da2wpn.bin

# a directory or a missing file is a missing input
expect 2 "kvtool: the folder '$work/adir' holds no .mis file" mission check "$work/adir"
echo previous > out.mis
expect 2 "holds no .mis file" mission save adir out.mis
[ "$(cat out.mis)" = previous ] || { echo "FAILED: out.mis replaced"; fail=1; }
expect 2 "is a directory" text build adir t.bin
expect 2 "cannot open 'absent.pff'" pff extract absent.pff text.bin o.bin
expect 2 "Error while opening: absent.bms" bms fix absent.bms
expect 2 "is a directory" bms show adir

# an output that is also an input is refused before anything is written
expect 64 "is also an input" pff extract x.pff text.bin x.pff
unchanged x.pff x.copy
expect 64 "is also an input" pff build x.pff src.txt x.pff
unchanged x.pff x.copy
cp m.mis m.copy
expect 64 "is also an input" mission save m.mis ./m.mis
unchanged m.mis m.copy
# so is another name of an input: a link, or a batch's output beside files of the same size
ln m.mis hard.mis
expect 64 "is also an input" mission save m.mis hard.mis
ln -s m.mis soft.mis
expect 64 "is also an input" mission save m.mis soft.mis
unchanged m.mis m.copy
mkdir batchin batchout
for n in a b c; do cp m.mis "batchin/$n.mis"; cp m.mis "batchout/$n.mis"; done
rm batchout/b.mis
ln batchin/c.mis batchout/b.mis
expect 64 "is also an input" mission save batchin -o batchout
unchanged batchin/c.mis m.copy

# every list request is checked before the first list is written
expect 2 "the mission has no event 99" mission lists m.mis --data game --groups g.txt --event 99 e.txt
[ ! -e g.txt ] || { echo "FAILED: g.txt written before the bad request was seen"; fail=1; }
expect 64 "usage: kvtool mission lists" mission lists m.mis --event 1x e.txt

# binary missions
expect 2 "not a binary mission (no \"BMS\" signature)" bms show m.mis
expect 64 "usage: kvtool bms fix" bms fix m.mis --map
expect 64 "usage: kvtool bms fix" bms fix m.mis --camo 3

# render options name what is wrong
expect 64 "the width 8 is not from 16 to 4096" mission render m.mis r.png --size 8x100
expect 64 "the height 99999999999999999999 is not from 16 to 1024" mission render m.mis r.png --size 100x99999999999999999999
expect 64 "--zoom wants" mission render m.mis r.png --zoom 1e30
expect 64 "--zoom wants" mission render m.mis r.png --zoom inf
expect 64 "--grid wants a power of two" mission render m.mis r.png --grid 3
expect 64 "--center wants" mission render m.mis r.png --center 0,4294967296
expect 0 "" mission render m.mis r.png --data game --size 32x32 --grid 1048576 --zoom 1000 --center -2147483648,2147483647

# a failed write names the path and the reason (exit 2); an existing output stays as it was
expect 2 "cannot write '$work/adir': it is a directory" mission export m.mis adir --data game
expect 2 "cannot write 'nodir/t.bin': " text build src.txt nodir/t.bin
expect 2 "cannot write 'nodir/o.bin': " pff extract x.pff text.bin nodir/o.bin
expect 2 "cannot write 'nodir/y.pff': " pff build nodir/y.pff src.txt
expect 2 "cannot write 'adir': it is a directory" text build src.txt adir

# asked for a terrain, kvtool says when there is none
expect 2 "terrain 'nowhere': definition nowhere.trn: missing" terrain load nowhere --data game --out "$work"

# an archive entry larger than its archive is refused before anything is allocated
printf '\024\0\0\0PFF3\001\0\0\0\040\0\0\0\040\0\0\0hello world!\0\0\0\0\024\0\0\0\360\377\377\377\0\0\0\0text.bin\0\0\0\0\0\0\0\0' > lie.pff
expect 2 "the entry 'text.bin' runs past the end of 'lie.pff'" pff extract lie.pff text.bin o.bin
exit $fail
