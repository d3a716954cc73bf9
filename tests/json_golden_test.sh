#!/usr/bin/env bash
# The JSON of a fixed set of commands (tests/data/json-golden/cases.txt), in each of the three
# languages, against what the build wrote when the set was made: the JSON is an interface and
# never changes with the language or from one build to the next, but for added fields.
#   json_golden_test.sh MEIHUA_CAST DATA_DIR           compares
#   json_golden_test.sh MEIHUA_CAST DATA_DIR --write   writes NAME.out for cases that lack one
set -uo pipefail
cast=$1
data=$2
write=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export TZ=Asia/Shanghai
unset LANGUAGE LC_ALL LC_MESSAGES
journal=$work/journal.sqlite
if ! LANG=C.UTF-8 "$cast" journal import "$data/journal.jsonl" --journal "$journal" >/dev/null; then
    echo "cannot import $data/journal.jsonl" >&2
    exit 1
fi

failures=0
while IFS=$'\t' read -r name arguments input; do
    [[ -z $name || $name == \#* ]] && continue
    eval "set -- ${arguments//JOURNAL/$journal}"
    expected=$data/$name.out
    for lang in zh_CN.UTF-8 zh_TW.UTF-8 en_US.UTF-8; do
        actual=$(printf '%b' "$input" | LANG=$lang "$cast" "$@" 2>/dev/null; echo "exit $?")
        actual=${actual//$journal/JOURNAL}
        if [[ $write == --write && ! -e $expected ]]; then
            printf '%s\n' "$actual" >"$expected"
        fi
        if [[ $actual != "$(cat "$expected" 2>/dev/null)" ]]; then
            echo "FAIL $name under $lang: meihua-cast $arguments" >&2
            diff <(cat "$expected" 2>/dev/null) <(printf '%s\n' "$actual") | head -n 20 >&2
            failures=$((failures + 1))
        fi
    done
done <"$data/cases.txt"
[[ $failures -eq 0 ]] || { echo "$failures differences" >&2; exit 1; }
echo "the JSON of every case is as it was, in every language"
