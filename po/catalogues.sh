#!/usr/bin/env bash
# The catalogues against the texts the code marks for them (Tr, N_, TrIn, NC_):
#   catalogues.sh check SRC    fails, naming them, while a marked text has no translation
#   catalogues.sh update SRC   adds every marked text the catalogues lack, untranslated
# The window's own texts are Qt's (app/translations); everything else is here.
set -euo pipefail

action=$1
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$src" && find engine casting calendar characters reading cast journal texts render storage words \
    i18n cli -name '*.cpp' -o -name '*.h' | LC_ALL=C sort) >"$work/files"
# xgettext warns of every non-ASCII key, and the keys are Chinese: its words are shown only
# when it fails.
if ! (cd "$src" && xgettext --from-code=UTF-8 --language=C++ --force-po --no-location \
    --package-name=meihua --keyword= --keyword=Tr:1,1t --keyword=Tr:2,2t --keyword=N_ --keyword=TrIn:1c,2,2t --keyword=TrIn:2c,3,3t \
    --keyword=NC_:1c,2 --keyword=Phrased:1 --keyword=PhrasedIn:1c,2 --keyword=Translated:2 --keyword=TranslatedIn:2c,3 --files-from="$work/files" -o "$work/meihua.pot" 2>"$work/xgettext"); then
    cat "$work/xgettext" >&2
    exit 1
fi
sed -i 's/charset=CHARSET/charset=UTF-8/' "$work/meihua.pot"

status=0
for language in zh_TW en; do
    po="$src/po/$language.po"
    case $action in
        check)
            msgmerge --quiet --no-fuzzy-matching --no-wrap "$po" "$work/meihua.pot" \
                -o "$work/merged.po"
            msgattrib --force-po --untranslated --no-obsolete --no-wrap "$work/merged.po" \
                -o "$work/missing.po"
            msgattrib --force-po --only-fuzzy --no-obsolete --no-wrap "$work/merged.po" -o "$work/fuzzy.po"
            # msgfmt counts the entries that lack a translation or have a fuzzy one, whatever
            # their length or lines.
            if msgfmt --statistics -o /dev/null "$work/merged.po" 2>&1 | grep -Eq 'fuzzy|untranslated'; then
                echo "po/$language.po has no translation (or a fuzzy one) of:" >&2
                for part in missing fuzzy; do sed '1,/^$/d' "$work/$part.po"; done >&2
                status=1
            fi
            ;;
        update)
            msgcat --use-first --no-location --no-wrap --sort-output "$po" "$work/meihua.pot" \
                -o "$work/$language.po"
            cp "$work/$language.po" "$po"
            ;;
        *)
            echo "usage: catalogues.sh check|update SRC" >&2
            exit 2
            ;;
    esac
done
exit $status
