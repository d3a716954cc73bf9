#!/usr/bin/env bash
# The page's catalogues: only the texts its sources (the layers up to words/ and the binding)
# mark, not the command line's help pages, compiled as the program's are.
#   page_catalogue.sh ROOT OUT.inc SOURCE...
set -euo pipefail
root=$1 out=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' "$@" >"$work/files"
xgettext --from-code=UTF-8 --language=C++ --force-po --no-location --package-name=meihua \
    --keyword= --keyword=Tr:1,1t --keyword=Tr:2,2t --keyword=N_ --keyword=TrIn:1c,2,2t \
    --keyword=TrIn:2c,3,3t --keyword=NC_:1c,2 --keyword=Phrased:1 --keyword=PhrasedIn:1c,2 \
    --keyword=Translated:2 --keyword=TranslatedIn:2c,3 --files-from="$work/files" \
    -o "$work/page.pot" 2>/dev/null
sed -i 's/charset=CHARSET/charset=UTF-8/' "$work/page.pot"
args=()
for pair in Traditional=zh_TW English=en; do
    language=${pair#*=}
    msgmerge --quiet --no-fuzzy-matching "$root/po/$language.po" "$work/page.pot" -o "$work/$language.po"
    msgattrib --no-obsolete "$work/$language.po" -o "$work/$language.po"
    msgfmt -o "$work/$language.mo" "$work/$language.po"
    args+=("${pair%%=*}=$work/$language.mo")
done
mkdir -p "$(dirname "$out")"
python3 "$root/tools/gen_catalogue.py" "$out" "${args[@]}"
