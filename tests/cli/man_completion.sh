#!/usr/bin/env bash
# kvtool's man page and bash completion, made at build time from the command
# table: man -l renders the page, bash loads the completion and completes
# commands and options, and cmake --install puts kvtool, the page and the
# completion where they belong.
set -u
kvtool=$1
build=$2
page=$(dirname "$kvtool")/kvtool.1
completion=$(dirname "$kvtool")/kvtool.bash-completion
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok: $1"; }
no() { echo "FAILED: $1"; fail=1; }

# the built files are those of the table the binary holds
"$kvtool" --man "$work/kvtool.1" && cmp -s "$work/kvtool.1" "$page" && ok "kvtool.1 is current" || no "kvtool.1 differs from kvtool --man"
"$kvtool" --completion bash "$work/kvtool.bash" && cmp -s "$work/kvtool.bash" "$completion" && ok "completion is current" ||
  no "the completion differs from kvtool --completion bash"
# man renders every command with its options and the exit codes
MANWIDTH=100 man -l "$page" >"$work/man.txt" 2>"$work/man.err" || no "man -l: $(cat "$work/man.err")"
for want in "mission lint" "mission export" "bms fix" "--jobs N" "EXIT STATUS" "KVTOOL_DATA"; do
  grep -qF -- "$want" "$work/man.txt" && ok "man page shows $want" || no "man page lacks $want"
done
[ -z "$(grep -v 'troff.*warning' "$work/man.err")" ] || no "man warnings: $(cat "$work/man.err")"
# the completion loads and completes
out=$(bash -c "source '$completion' && complete -p kvtool") && [ "$out" = "complete -o filenames -F _kvtool kvtool" ] &&
  ok "completion loads" || no "complete -p kvtool: $out"
words=$(bash -c "source '$completion'; COMP_WORDS=(kvtool mission l); COMP_CWORD=2; _kvtool; echo \${COMPREPLY[*]}")
[ "$words" = "lists lint" ] && ok "completes mission l" || no "mission l completes to '$words'"
words=$(bash -c "source '$completion'; COMP_WORDS=(kvtool mission lint --st); COMP_CWORD=3; _kvtool; echo \${COMPREPLY[*]}")
[ "$words" = "--strict" ] && ok "completes lint options" || no "mission lint --st completes to '$words'"
# cmake --install into a prefix of our own
cmake --install "$build" --prefix "$work/prefix" >"$work/install.txt" 2>&1 || no "cmake --install: $(cat "$work/install.txt")"
for f in bin/kvtool share/man/man1/kvtool.1 share/bash-completion/completions/kvtool; do
  [ -s "$work/prefix/$f" ] && ok "installs $f" || no "cmake --install did not install $f"
done
"$work/prefix/bin/kvtool" --version >/dev/null && ok "the installed kvtool runs" || no "the installed kvtool does not run"
exit $fail
