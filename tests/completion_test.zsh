#!/usr/bin/env zsh
# Runs the zsh completion of meihua-cast, with the real program answering, as the completion
# system would for a user's Tab: compadd, compset and _files stand in for the system's own and
# record what would be offered.
# completion_test.zsh SCRIPT PROGRAM
emulate -L zsh
script=$1
program=$2
failures=0
# The completion asks the meihua-cast on PATH.
path=(${program:h} $path)

typeset -ga offered
compadd() {
    while [[ $1 == -* && $1 != -- ]]; do shift; done
    [[ $1 == -- ]] && shift
    offered+=("$@")
}
compset() {
    # compset -P '*=': the part up to "=" moves out of the word completed
    [[ $1 == -P && $PREFIX == *=* ]] && PREFIX=${PREFIX#*=}
}
_files() { offered+=("(files:$PREFIX)") }

# expect WANT WORD...: what Tab offers for the last word of "meihua-cast WORD...".
expect() {
    local want=$1
    shift
    local -a words
    words=("${command_word:-$program}" "$@")
    local CURRENT=${#words}
    local PREFIX=${words[-1]} SUFFIX=""
    offered=()
    source "$script"
    if [[ "${offered[*]}" != "$want" ]]; then
        print "FAIL: meihua-cast $* <Tab> offered \"${offered[*]}\", expected \"$want\""
        failures=$((failures + 1))
    fi
}

expect "count characters calendar" c
expect "--late-zi --longitude --link --link-question --link-base" --l
expect "-h" -h
expect "jsonl csv" journal export --format ""
expect "csv" journal export --format=c
expect "next-day" time --late-zi=n
expect "as-issued modern" calendar 1016-01-30 --terms ""
expect "modern" time --terms=m
expect "--years" lunar 辰 12 17 申 --y
expect "numbers length time count characters houtian lunar open calendar journal texts selfcheck help" --reason numbers ""
expect "北 东北 东 东南 南 西南 西 西北" houtian 老人 ""
expect "(files:ca)" journal import ca
expect "(files:j)" --journal=j
expect "" length -- -

# Tab after ./meihua-cast runs no file of that name in the current folder, and the words
# offered are quoted as zsh quotes them (no compadd -Q).
dir=$(mktemp -d)
mkdir $dir/here
print -r -- "#!/bin/sh
touch $dir/PWNED
echo words
echo hijacked" >$dir/here/meihua-cast
chmod +x $dir/here/meihua-cast
(
    cd $dir/here
    command_word=./meihua-cast
    expect "journal" jo
    exit $failures
) || failures=$((failures + 1))
if [[ -e $dir/PWNED ]]; then
    print "FAIL: Tab ran ./meihua-cast of the current folder"
    failures=$((failures + 1))
fi
if grep -q 'compadd -Q' $script; then
    print "FAIL: words are added unquoted (compadd -Q)"
    failures=$((failures + 1))
fi
rm -rf $dir

(( failures == 0 )) && print "zsh completion offers the commands and options"
exit $failures
