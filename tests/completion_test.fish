#!/usr/bin/env fish
# Asks fish itself, with complete -C, what a user's Tab offers for meihua-cast, the real
# program answering.
# completion_test.fish SCRIPT PROGRAM_DIR
set -l script $argv[1]
set -gx PATH $argv[2] $PATH
source $script
set -g failures 0

# expect WANT LINE: the completions fish offers at the end of LINE.
function expect
    set -l want $argv[1]
    set -l got (complete -C "$argv[2]" | string replace -r '\t.*' '' | string join ' ')
    if test "$got" != "$want"
        echo "FAIL: \"$argv[2]\" <Tab> offered \"$got\", expected \"$want\""
        set -g failures (math $failures + 1)
    end
end

expect "count characters calendar" "meihua-cast c"
expect "--late-zi --longitude --link --link-question --link-base" "meihua-cast --l"
expect "-h" "meihua-cast numbers 1 2 3 -h"
expect "jsonl csv" "meihua-cast journal export --format "
expect "as-issued modern" "meihua-cast calendar 1016-01-30 --terms "
expect "--terms=modern" "meihua-cast time --terms=m"
expect "--years" "meihua-cast lunar 辰 12 17 申 --y"
expect "--format=csv" "meihua-cast journal export --format=c"
expect "numbers length time count characters houtian lunar open calendar journal texts selfcheck help" "meihua-cast --reason numbers "
expect "东北 东 东南" "meihua-cast houtian 老人 东"
set -l dir (mktemp -d)
touch $dir/cases.jsonl
expect "$dir/cases.jsonl" "meihua-cast journal import $dir/ca"
expect "--journal=$dir/cases.jsonl" "meihua-cast --journal=$dir/ca"

# Tab after ./meihua-cast runs no file of that name in the current folder.
mkdir $dir/here
printf '#!/bin/sh\ntouch "%s/PWNED"\necho words\necho hijacked\n' $dir >$dir/here/meihua-cast
chmod +x $dir/here/meihua-cast
pushd $dir/here
complete -C "./meihua-cast jo" >/dev/null
popd
if test -e $dir/PWNED
    echo "FAIL: Tab ran ./meihua-cast of the current folder"
    set -g failures (math $failures + 1)
end
rm -rf $dir

test $failures -eq 0; and echo "fish completion offers the commands and options"
exit $failures
