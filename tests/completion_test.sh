#!/usr/bin/env bash
# Sources the bash completion of meihua-cast and asks it, with the real program answering, what
# a user's Tab would offer.
# completion_test.sh SCRIPT PROGRAM
set -uo pipefail
source "$1"
program=$2
# The completion asks the meihua-cast on PATH.
PATH="$(dirname "$program"):$PATH"
# compopt works only inside a completion readline runs; here it records what was asked.
compopt_log=$(mktemp)
compopt() { echo "$*" >>"$compopt_log"; }

failures=0
complete -p meihua-cast | grep -q -- "-F _meihua_cast" || {
    echo "FAIL: sourcing does not register the completion of meihua-cast"
    failures=$((failures + 1))
}
# complete WORD... : the completions offered for the last word of "meihua-cast WORD...", the
# words split as bash splits them ("--format=c" is "--format" "=" "c").
complete_words() {
    COMP_WORDS=("${command_word:-$program}" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _meihua_cast
    echo "${COMPREPLY[*]}"
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    if [[ "$got" != "$want" ]]; then
        echo "FAIL: meihua-cast $* <Tab> offered \"$got\", expected \"$want\""
        failures=$((failures + 1))
    fi
}

commands="numbers length time count characters houtian lunar open calendar journal texts selfcheck help"
cast="--json --save --reason --judgement --category --omen --journal --at --late-zi --longitude --utc-offset --terms --month-basis --qian-kun-mutual --state --unit --branch-rule --link --link-question --link-base"
expect "$commands" ""
expect "count characters calendar" c
expect "count characters calendar" --json c
expect "--json" --js
expect "--late-zi --longitude --link --link-question --link-base" --l  # options may stand before the command
expect "$commands" --at 2026-12-11 15:30 ""
expect "-h --help --version $cast --" count 7 -
expect "--help" count 7 --h
expect "-h" length 3 -h
expect "--late-zi --longitude" calendar --l
expect "-h --help --version --json --journal --" selfcheck -
expect "next-day" time --late-zi n
expect "as-issued modern" calendar 1016-01-30 --terms ""
expect "--years" lunar 辰 12 17 申 --y
expect "solar-term lunar" numbers 1 2 3 --month-basis ""
expect "" calendar --longitude ""
expect "--search" journal list --s  # no --save: the journal casts nothing
expect "--save --state --strokes-as-written --split" characters 天 --s
expect "list show export import note stats delete backup check" journal ""
expect "--version --verdict" journal note id --v
expect "应 部分应 不应 未验 作废" journal note id --verdict ""
expect "--judgement" journal note id --ju  # journal note sets the judgement too
expect "" journal list --ju               # ... which no other action takes
expect "relation" journal stats --by = r
expect "walking" houtian 老人 东南 --state w
expect "month" count 7 --unit = m
expect "element position" numbers 1 2 3 --branch-rule ""
expect "import show remove" texts ""
expect "--outcome --outcome-at" journal note id --ou
expect "jsonl csv" journal export --format ""
# --opt=value as well as --opt value
expect "csv" journal export --format = c
expect "jsonl csv" journal export --format = ""
expect "same-day next-day" time --late-zi = ""
expect "$(date +%F)" count 7 --at ""
expect "" length -- -
expect "" numbers 6 4 ""
# a --reason text that names a command is the reason, not the command
expect "$commands" --reason numbers ""
expect "--add --add-strokes" --reason time time --ad
expect "${commands% help}" help ""
expect "note" help journal n
expect "" help numbers ""
expect "--add --add-strokes" lunar 辰 12 17 申 --ad
expect "" count 7 --ad
expect "" lunar --at  # lunar takes no --at: its date is its moment
expect "东北 东 东南" houtian 老人 东
expect "老人 老翁 老妇" houtian 老
expect "老人 老翁 老妇" houtian --at 2026-12-12 06:30 老
expect "北 东北 东 东南 南 西南 西 西北" houtian --at 2026-12-12 老人 ""
expect "" houtian 老人 东南 ""

# Where a file is wanted, the files are offered.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/cases.jsonl"
expect "$dir/cases.jsonl" journal import "$dir/ca"
expect "$dir/cases.jsonl" --journal = "$dir/c"

# A hostile file name is offered whole and marked as a file name, so readline inserts it
# quoted; Enter after Tab then runs nothing of it.
hostile='a b;touch PWNED;.jsonl'
touch "$dir/$hostile"
: >"$compopt_log"
expect "$dir/$hostile" journal import "$dir/a"
grep -qx -- "-o filenames" "$compopt_log" || {
    echo "FAIL: the file names offered are not marked as file names (compopt \"$(cat "$compopt_log")\")"
    failures=$((failures + 1))
}
: >"$compopt_log"
expect "count characters calendar" c
[[ ! -s $compopt_log ]] || {
    echo "FAIL: words that are not files were marked as files (compopt \"$(cat "$compopt_log")\")"
    failures=$((failures + 1))
}
rm -f "$compopt_log"

# Tab after ./meihua-cast runs no file of that name in the current folder.
mkdir "$dir/here"
printf '#!/bin/sh\ntouch "%s/PWNED"\necho words\necho hijacked\n' "$dir" >"$dir/here/meihua-cast"
chmod +x "$dir/here/meihua-cast"
(
    cd "$dir/here" || exit 1
    command_word=./meihua-cast
    got=$(complete_words jo)
    [[ $got == journal ]] || echo "FAIL: ./meihua-cast jo <Tab> offered \"$got\", expected \"journal\""
) | grep FAIL && failures=$((failures + 1))
if [[ -e "$dir/PWNED" ]]; then
    echo "FAIL: Tab ran ./meihua-cast of the current folder"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "completion offers the commands and options"
exit "$failures"
