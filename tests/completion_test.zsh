#!/usr/bin/env zsh
# Runs the zsh completion of meihua-cast, with the real program answering, as the completion
# system would for a user's Tab: compadd, compset and _files stand in for the system's own and
# record what would be offered.
# completion_test.zsh SCRIPT PROGRAM
emulate -L zsh
script=$1
program=$2
failures=0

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
    words=("$program" "$@")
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
expect "--late-zi --longitude" --l
expect "-h" -h
expect "jsonl csv" journal export --format ""
expect "csv" journal export --format=c
expect "next-day" time --late-zi=n
expect "numbers length time count characters houtian lunar calendar journal texts selfcheck help" --reason numbers ""
expect "北 东北 东 东南 南 西南 西 西北" houtian 老人 ""
expect "(files:ca)" journal import ca
expect "(files:j)" --journal=j
expect "" length -- -

(( failures == 0 )) && print "zsh completion offers the commands and options"
exit $failures
