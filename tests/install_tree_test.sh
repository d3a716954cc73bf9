#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a desktop user gets.
set -euo pipefail
build=$1
source_dir=$2
app_id=io.github.meihua.meihua
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for file in \
    bin/meihua bin/meihua-cast \
    share/applications/$app_id.desktop \
    share/metainfo/$app_id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$app_id.svg \
    share/man/man1/meihua.1.gz \
    share/man/man1/meihua-cast.1.gz \
    share/man/zh_TW/man1/meihua.1.gz \
    share/man/zh_TW/man1/meihua-cast.1.gz \
    share/bash-completion/completions/meihua-cast \
    share/zsh/vendor-completions/_meihua-cast \
    share/fish/vendor_completions.d/meihua-cast.fish \
    share/doc/meihua/changelog.gz \
    share/doc/meihua/copyright; do
    [ -s "$prefix/$file" ] || fail "$file is missing"
done
[ -x "$prefix/bin/meihua" ] || fail "bin/meihua is not executable"

# Each bitmap icon is a PNG of its stated size: width and height stand at bytes 16..23.
for size in 32 48 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    if [ ! -s "$png" ]; then
        fail "the ${size}x${size} icon is missing"
        continue
    fi
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "$w $h" = "$size $size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

grep -q '^Exec=meihua$' "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not start meihua"
grep -q "^Icon=$app_id\$" "$prefix/share/applications/$app_id.desktop" ||
    fail "the desktop entry does not name the icon"

if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
        fail "desktop-file-validate"
else
    echo "desktop-file-validate is not installed: skipped"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" > /dev/null ||
        fail "appstreamcli validate"
else
    echo "appstreamcli is not installed: skipped"
fi
if command -v man > /dev/null; then
    for page in meihua meihua-cast; do
        shown=$(MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1.gz" 2> /dev/null)
        grep -q 'EXIT STATUS' <<< "$shown" || fail "the man page of $page does not render"
        # The range and the version are filled in when the tree is built.
        ! grep -q '@' <<< "$shown" || fail "the man page of $page has a placeholder left"
        # The 繁體中文 page: its name line for whatis, and a pointer to the full English page.
        zh=$prefix/share/man/zh_TW/man1/$page.1.gz
        shown=$(LANG=zh_TW.UTF-8 MANWIDTH=80 man -l "$zh" 2> /dev/null)
        grep -q "^名稱" <<< "$shown" && grep -q "man -L en $page" <<< "$shown" ||
            fail "the 繁體中文 man page of $page does not render"
        ! grep -q '@' <<< "$shown" || fail "the 繁體中文 man page of $page has a placeholder left"
        if command -v lexgrog > /dev/null; then
            lexgrog "$zh" | grep -q "\"$page - ." ||
                fail "the 繁體中文 man page of $page has no name line for whatis"
        fi
    done
fi

# One version everywhere: the newest entry of the changelog.
version=$(sed -n '1s/^meihua (\([^)]*\)).*/\1/p' "$source_dir/debian/changelog")
[ "$("$prefix/bin/meihua-cast" --version)" = "meihua-cast $version" ] ||
    fail "meihua-cast --version does not say $version"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$prefix/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo's newest release is not $version"
for page in meihua meihua-cast; do
    # sed reads the whole page: head would end zcat with SIGPIPE, a failure under pipefail.
    zcat "$prefix/share/man/man1/$page.1.gz" | sed -n 1p | grep -q "\"meihua $version\"" ||
        fail "the man page of $page does not say $version"
    zcat "$prefix/share/man/zh_TW/man1/$page.1.gz" | grep '^\.TH' | grep -q "\"meihua $version\"" ||
        fail "the 繁體中文 man page of $page does not say $version"
done

[ "$failures" -eq 0 ] && echo "install tree complete"
exit "$failures"
