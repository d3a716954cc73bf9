#!/usr/bin/env bash
# The man pages against the programs' own help: every command, journal action and option that
# --help names is in the page, and the page names no option the help does not know.
# man_page_test.sh CAST_PAGE CAST_PROGRAM APP_PAGE APP_PROGRAM
set -uo pipefail
cast_page=$1 cast=$2 app_page=$3 app=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The long options of a text: roff's "\-\-json" is "--json".
options_of() { sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u; }

check_page() {  # check_page PAGE HELP_TEXT
    local page=$1 help=$2 option
    for option in $(options_of <<<"$help"); do
        grep -qE -- "${option//-/\\\\?-}([^a-z-]|$)" "$page" ||
            fail "$(basename "$page") does not name $option"
    done
    for option in $(options_of <"$page"); do
        grep -qE -- "$option([^a-z-]|$)" <<<"$help" ||
            fail "$(basename "$page") names $option, which --help does not know"
    done
}

# meihua-cast: the full help and each command's and action's page.
help=$("$cast" --help)
commands=$("$cast" __complete "" | tail -n +2)
actions=$("$cast" __complete "" journal | tail -n +2)
[ -n "$commands" ] && [ -n "$actions" ] || fail "meihua-cast does not list its commands"
for command in $commands; do
    [ "$command" = help ] && continue
    help+=$'\n'$("$cast" "$command" --help)
    grep -qE "^\.(B|BR|RB|TP|IP).*\b$command\b" "$cast_page" ||
        fail "$(basename "$cast_page") does not name the command $command"
done
for action in $actions; do
    help+=$'\n'$("$cast" journal "$action" --help)
    grep -qE "^\.(B|BR|RB|TP|IP).*\b$action\b" "$cast_page" ||
        fail "$(basename "$cast_page") does not name journal $action"
done
check_page "$cast_page" "$help"
grep -q 'meihua (1)\|^\.BR meihua (1)' "$cast_page" || fail "$(basename "$cast_page") does not refer to meihua(1)"

# meihua: its one page of help.
check_page "$app_page" "$("$app" --help)"
grep -q 'meihua\\-cast (1)\|^\.BR meihua-cast (1)\|meihua\\-cast (1)' "$app_page" ||
    fail "$(basename "$app_page") does not refer to meihua-cast(1)"

[ "$failures" -eq 0 ] && echo "the man pages name every command and option the help names"
exit "$failures"
