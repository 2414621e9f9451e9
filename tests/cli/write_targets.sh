#!/usr/bin/env bash
# kvtool's outputs respect what they are written to: a link keeps its place
# and its target is replaced, a file keeps its mode, a pipe, a device and '-'
# are written in place, links planted beside the output stay untouched, and a
# write that fails (a full disk, a read-only file or drive) exits 2 with the
# reason and leaves the existing file as it was, with no temporary behind.
set -u
kvtool=$1
samples=$2
work=$(mktemp -d)
mounted=""
cleanup() { [ -n "$mounted" ] && umount "$mounted" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cd "$work" || exit 1
fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}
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
only() {  # only DIR NAME...: the folder holds exactly these names
  local dir=$1; shift
  [ "$(ls -A "$dir" | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ]
}

cp "$samples/demo.mis" m.mis
printf '[Dialog Message]\nOK = OK\n' > src.txt
"$kvtool" text build src.txt want.bin >/dev/null || { echo "FAILED: text build"; exit 1; }
"$kvtool" mission save m.mis want.mis >/dev/null || { echo "FAILED: mission save"; exit 1; }

# through a link: the target is replaced, the link kept
mkdir real
echo old > real/t.bin
ln -s real/t.bin link.bin
expect 0 "" text build src.txt link.bin
check "the link is still a link" test -L link.bin
check "its target holds the output" cmp -s real/t.bin want.bin

# an existing file keeps its mode
echo old > private.mis
chmod 600 private.mis
expect 0 "" mission save m.mis private.mis
check "mode 600 kept" test "$(stat -c %a private.mis)" = 600
check "the mission written" cmp -s private.mis want.mis

# links planted at the writer's old fixed names are never followed
echo precious > victim
echo old > out.bin
ln -s "$work/victim" out.bin.kvtmp
ln -s "$work/victim" out.bin.kvprobe
expect 0 "" text build src.txt out.bin
check "the planted links' target untouched" test "$(cat victim)" = precious
check "the planted links stay links" test -L out.bin.kvtmp -a -L out.bin.kvprobe
check "the output written" cmp -s out.bin want.bin
expect 2 "cannot write 'nodir/x.bin': the folder does not exist" text build src.txt nodir/x.bin

# a pipe and standard output are written in place
mkfifo pipe
cat pipe > from_pipe.bin &
reader=$!
expect 0 "" text build src.txt pipe
wait $reader
check "a pipe stays a pipe" test -p pipe
check "the pipe carried the output" cmp -s from_pipe.bin want.bin
"$kvtool" text build src.txt - > stdout.bin 2>err.txt
check "'-' is standard output, exit 0" test $? -eq 0
check "'-' carries the same bytes" cmp -s stdout.bin want.bin

# a full device: exit 2 with the reason, standard output included
expect 2 "cannot write '/dev/full': the disk is full" text build src.txt /dev/full
"$kvtool" text build src.txt - > /dev/full 2>err.txt
check "standard output on a full device exits 2" test $? -eq 2
check "and says the disk is full" grep -qF "the disk is full" err.txt

# a read-only file is not replaced
echo protected > ro.mis
chmod 444 ro.mis
expect 2 "ro.mis': the file is read-only" mission save m.mis ro.mis
check "the read-only file unchanged" test "$(cat ro.mis)" = protected

# a full and a read-only drive, on a small file system of their own
mkdir small
if mount -t tmpfs -o size=64k tmpfs small 2>/dev/null; then
  mounted="$work/small"
  echo previous > small/out.mis
  dd if=/dev/zero of=small/filler bs=4k 2>/dev/null
  expect 2 "small/out.mis': the disk is full" mission save m.mis small/out.mis
  check "the old file stays on a full disk" test "$(cat small/out.mis)" = previous
  check "no temporary left on a full disk" only small out.mis filler
  rm small/filler
  mount -o remount,ro small
  expect 2 "small/out.mis': the drive is read-only" mission save m.mis small/out.mis
  check "the old file stays on a read-only drive" test "$(cat small/out.mis)" = previous
else
  echo "skipped: a small file system cannot be mounted here (needs root)"
fi
exit $fail
