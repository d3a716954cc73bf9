#!/usr/bin/env bash
# Sources the bash completion of meihua-cast and asks it what a user's Tab would offer.
set -uo pipefail
source "$1"

failures=0
complete -p meihua-cast | grep -q -- "-F _meihua_cast" || {
    echo "FAIL: sourcing does not register the completion of meihua-cast"
    failures=$((failures + 1))
}
# complete WORD... : the completions offered for the last word of "meihua-cast WORD...".
complete_words() {
    COMP_WORDS=(meihua-cast "$@")
    COMP_CWORD=$(($# ))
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

expect "numbers length time count characters houtian lunar calendar journal texts selfcheck help" ""
expect "count characters calendar" c
expect "count characters calendar" --json c
expect "--json" --js
expect "--late-zi --longitude" --l  # options may stand before the command
expect "numbers length time count characters houtian lunar calendar journal texts selfcheck help" --at 2026-12-11 15:30 ""
expect "--json --help --version --journal --save --reason --at --late-zi --longitude --utc-offset --month-basis --qian-kun-mutual --state --unit --" count 7 -
expect "--json --help --version --journal --save --reason --at --late-zi --longitude --utc-offset --month-basis --qian-kun-mutual --state --unit --" length 3 -
expect "--late-zi --longitude" calendar --l
expect "--json --help --version --journal --" selfcheck -
expect "next-day" time --late-zi n
expect "walking" numbers 1 2 3 --state w
expect "import" texts i
expect "solar-term lunar" numbers 1 2 3 --month-basis ""
expect "" calendar --longitude ""
expect "--search" journal list --s  # no --save: the journal casts nothing
expect "--save --state --strokes-as-written --split" characters 天 --s
expect "--late-zi --longitude" characters 天 --l
expect "list show export import note delete backup check" journal ""
expect "--outcome --outcome-at" journal note id --ou
expect "jsonl csv" journal export --format ""
expect "$(date +%F)" count 7 --at ""
expect "" length -- -
expect "" numbers 6 4 ""
expect "numbers length time count characters houtian lunar calendar journal texts selfcheck" help ""
expect "count characters calendar" help c
expect "count characters calendar" --json help c
expect "list show export import note delete backup check" help journal ""
expect "note" help journal n
expect "" help numbers ""
expect "--json --help --version --journal --" help -

expect "--add --add-strokes" time --add
expect "--add --add-strokes" lunar 辰 12 17 申 --ad
expect "" count 7 --ad
expect "--late-zi --longitude" lunar --l
expect "" lunar --at  # lunar takes no --at: its date is its moment
expect "东 东南 东北" houtian 老人 东
expect "老人 老翁 老妇" houtian 老
expect "老人 老翁 老妇" houtian --at 2026-12-12 06:30 老
expect "南 北 东 西 东南 西南 东北 西北" houtian --at 2026-12-12 老人 ""
expect "" houtian 老人 东南 ""
expect "" time --add-strokes ""
[ "$failures" -eq 0 ] && echo "completion offers the commands and options"
exit "$failures"
