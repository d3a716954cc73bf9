#!/usr/bin/env bash
# The page in a real browser: headless chromium loads it from a local server, opens case
# links that meihua-cast made, and the page's report must be meihua-cast's report of the same
# case (journal show), byte for byte, in Simplified Chinese and in English, and a link that
# gives no case must be said as meihua-cast says it; with the server gone after a first visit
# the page must still open and cast. Skips (77) without the page or chromium.
#   web_test.sh BUILD
set -uo pipefail
build=$1
page=$build/web
cast=$build/bin/meihua-cast
chromium=$(command -v chromium || command -v chromium-browser || true)
if [[ ! -e $page/sw.js || ! -e $page/meihua.wasm || -z $chromium ]]; then
    echo "web_test: no page in $page or no chromium: skipped"
    exit 77
fi
work=$(mktemp -d)
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export TZ=Asia/Shanghai
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# A static server that lets the browser keep nothing itself (no-store): what works offline
# works by the service worker.
python3 -c '
import functools, http.server, sys
class NoStore(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()
handler = functools.partial(NoStore, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
' "$port" "$page" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
    sleep 0.1
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One browser for every visit, each in a tab of its own (tests/web_drive.py --session).
drive=$(dirname "$0")/web_drive.py
coproc DRIVE { exec python3 "$drive" --session "$chromium" "$work/profile"; }
drive_pid=$DRIVE_PID
finish() {  # the browser is closed by closing its session's input
    eval "exec ${DRIVE[1]}>&-" 2>/dev/null
    wait "$drive_pid" 2>/dev/null
    kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
# What the last SCRIPT gives in the page at URL, opened in a tab whose language is LOCALE.
visit() {  # visit LOCALE URL SCRIPT...
    local answer
    python3 -c 'import json, sys
print(json.dumps({"locale": sys.argv[1], "url": sys.argv[2], "scripts": sys.argv[3:]}))' "$@" >&"${DRIVE[1]}"
    IFS= read -r answer <&"${DRIVE[0]}"
    python3 -c 'import json, sys
a = json.loads(sys.argv[1])
v = a.get("value")
sys.stdout.write("<" + a["error"] + ">" if "error" in a else v if isinstance(v, str) else json.dumps(v))' "$answer"
}

# The text of the element `id` in the page at `url`, as the browser of `locale` shows it.
page_text() {  # page_text LOCALE URL ID
    visit "$1" "$2" "document.getElementById('$3').textContent"
}

# meihua-cast's report of the case of `link`: the case kept, then shown (its id, the time it
# was kept and its method, the report, then the journal's own rows: matter, verdict ...).
native_report() {  # native_report LANG LINK
    local journal=$work/journal-$RANDOM.sqlite3 id
    id=$(LANG=$1 "$cast" open "$2" --save --journal "$journal" --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["saved"])')
    LANG=$1 "$cast" journal show "$id" --journal "$journal" | tail -n +4
}

cases=(
    "lunar 辰年十二月十七日申时"
    "time 2026-12-10 09:05:07 --add 3"
    "numbers 6 4 5 --at 2026-12-11 12:00 --category 出行"
    "houtian 老人 东南 --at 2026-12-12 06:30"
    "characters 今日动静如何 --at 2026-12-11 15:30"
)
# Each locale opens the first link as the page is loaded, then the others as a link is opened
# in a page already showing a case.
links=()
for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    links+=("$(LANG=C.UTF-8 "$cast" $c --json --link | python3 -c 'import json,sys; print(json.load(sys.stdin)["link"])')")
done
codes=$(python3 -c 'import json, sys; print(json.dumps([l.split("#c=", 1)[1] for l in sys.argv[1:]]))' "${links[@]}")
nth() {  # nth JSON INDEX [KEY]: an item of a JSON array (or its KEY), as text
    python3 -c 'import json, sys
v = json.loads(sys.argv[1])[int(sys.argv[2])]
v = v[sys.argv[3]] if len(sys.argv) > 3 else v
sys.stdout.write(v if isinstance(v, str) else json.dumps(v))' "$@" 2>/dev/null
}
for pair in "zh-CN C.UTF-8" "en-US en_US.UTF-8"; do
    read -r locale lang <<<"$pair"
    reports=$(visit "$locale" "http://127.0.0.1:$port/index.html#c=${links[0]#*#c=}" \
        "JSON.stringify($codes.map((code, n) => { if (n > 0) openLink('#c=' + code);
           const names = [...document.querySelectorAll('#chart text.name')].map(t => t.getBoundingClientRect());
           return {report: document.getElementById('report').textContent,
                   method: document.getElementById('method').value,
                   overlap: names.some((r, i) => i > 0 && r.left < names[i - 1].right)}; }))")
    for n in "${!cases[@]}"; do
        expected=$(native_report "$lang" "${links[$n]}")
        actual=$(nth "$reports" "$n" report)
        # The form names the way the opened case was cast.
        [[ "$(nth "$reports" "$n" method)" == "${cases[$n]%% *}" ]] ||
            fail "${cases[$n]} under $locale: the form shows $(nth "$reports" "$n" method) for the opened case"
        # The five names under the chart stand apart, in English too (each in the longest
        # form that fits its column).
        [[ "$(nth "$reports" "$n" overlap)" == false ]] ||
            fail "${cases[$n]} under $locale: the names under the chart run into each other"
        # The page's report is the journal's, line for line, up to the journal's own rows.
        lines=$(($(printf '%s' "$actual" | wc -l) + 1))
        shown=$(printf '%s\n' "$expected" | head -n "$lines")
        rest=$(printf '%s\n' "$expected" | tail -n +"$((lines + 1))" | wc -l)
        if [[ "$actual" != "$shown" || $lines -lt 20 || $rest -gt 4 ]]; then
            fail "${cases[$n]} under $locale: the page's report differs from meihua-cast's"
            diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | head -n 10
        fi
    done
done

# Casting through the page's controls, by each method: the page's link is meihua-cast's for
# the same cast, and its report the same report.
# The page's answer to a cast through its controls: {report, link, ms}. SETTING: "id=value"
# words, "now=false" for a checkbox.
cast_script() {  # cast_script SETTING...
    local fill="" word value
    for word in "$@"; do
        value=${word#*=}
        [[ $value == true || $value == false ]] || value="'$value'"
        fill+="__set('${word%%=*}', $value);"
    done
    printf '%s' "(() => { $fill document.getElementById('go').click();
        return {report: document.getElementById('report').textContent,
                link: document.getElementById('link').value, ms: document.body.dataset.castMs}; })()"
}
at() { echo "now=false date=$1 time=$2"; }
controls=(
    "numbers 6 4 5 --at 2026-12-11 12:00|method=numbers $(at 2026-12-11 12:00:00) n1=6 n2=4 n3=5"
    "length 3 5 --at 2026-12-11 15:30|method=length $(at 2026-12-11 15:30:00) first=3 second=5"
    "count 16 --at 2026-12-11 12:58:30|method=count $(at 2026-12-11 12:58:30) count=16"
    "time 2026-12-10 09:05:07 --add 3|method=time $(at 2026-12-10 09:05:07) add=3"
    "houtian 老人 东南 --at 2026-12-12 06:30|method=houtian $(at 2026-12-12 06:30:00) image=老人 direction=东南"
    "lunar 辰年十二月十七日申时|method=lunar lunar=辰年十二月十七日申时 add="
    "characters 今日动静如何 --at 2026-12-11 15:30|method=characters $(at 2026-12-11 15:30:00) text=今日动静如何"
)
# All of them one after another in one page for each locale, as a user casts again and again.
links=()
scripts=()
for c in "${controls[@]}"; do
    # shellcheck disable=SC2086
    links+=("$(LANG=C.UTF-8 "$cast" ${c%%|*} --json --link | python3 -c 'import json,sys; print(json.load(sys.stdin)["link"])')")
    read -ra settings <<<"${c#*|}"
    scripts+=("$(cast_script "${settings[@]}")")
done
all_casts="JSON.stringify([$(IFS=,; echo "${scripts[*]}")])"
for pair in "zh-CN C.UTF-8" "en-US en_US.UTF-8"; do
    read -r locale lang <<<"$pair"
    answers=$(visit "$locale" "http://127.0.0.1:$port/index.html" \
        "window.__set = (id, v) => { const e = document.getElementById(id);
           if (e.type === 'checkbox') e.checked = v; else e.value = v;
           e.dispatchEvent(new Event('change')); }; 1" "$all_casts")
    for n in "${!controls[@]}"; do
        command=${controls[$n]%%|*}
        link=${links[$n]}
        page_link=$(nth "$answers" "$n" link)
        report=$(nth "$answers" "$n" report)
        echo "web_test: $command in the page: $(nth "$answers" "$n" ms) ms"
        [[ "${page_link#*#c=}" == "${link#*#c=}" ]] ||
            fail "$command through the controls under $locale: link ${page_link#*#c=}, meihua-cast's ${link#*#c=}"
        expected=$(native_report "$lang" "$link" | head -n "$(($(printf '%s' "$report" | wc -l) + 1))")
        [[ -n "$report" && "$report" == "$expected" ]] ||
            fail "$command through the controls under $locale: the report differs from meihua-cast's"
    done
done

# The page's journal: a case cast and kept in the page, its notes written there, exported as
# JSON Lines, imports into meihua-cast's journal field for field (journal export gives back
# the page's lines byte for byte), and is the case meihua-cast keeps of the same cast, but
# for its id and its times.
exported=$(visit zh-CN "http://127.0.0.1:$port/index.html" \
    "for (const [id, v] of [['method', 'numbers'], ['now', false], ['date', '2026-12-11'],
        ['time', '12:00:00'], ['n1', '6'], ['n2', '4'], ['n3', '5'], ['reason', '出行可否 \"远\"']]) {
       const e = document.getElementById(id);
       if (e.type === 'checkbox') e.checked = v; else e.value = v;
       e.dispatchEvent(new Event('change'));
     }
     document.getElementById('go').click(); 1" \
    "keepShown()" \
    "(async () => { const id = document.querySelector('#kept li').dataset.id;
       const line = (await keptCases()).find((l) => JSON.parse(l).id === id);
       const noted = await noteCase(await noteCase(line, 'signs', '东南方有老人来\\n再记一行'), 'judgement', '  宜行 ');
       await noteCase(noted, 'notes', 'ok');
       return journalText(); })()")
printf '%s\n' "$exported" >"$work/page.jsonl"
journal=$work/page-journal.sqlite3
if [[ $(wc -l <"$work/page.jsonl") -ne 1 ]] || ! "$cast" journal import "$work/page.jsonl" --journal "$journal" >/dev/null; then
    fail "the page's journal export does not import: $(head -c 300 "$work/page.jsonl")"
else
    "$cast" journal export --journal "$journal" >"$work/back.jsonl"
    cmp -s "$work/page.jsonl" "$work/back.jsonl" ||
        fail "the page's case changed on import: $(diff "$work/page.jsonl" "$work/back.jsonl" | head -n 4)"
    native=$work/native-journal.sqlite3
    "$cast" numbers 6 4 5 --at 2026-12-11 12:00 --reason '出行可否 "远"' --save --journal "$native" >/dev/null
    "$cast" journal export --journal "$native" >"$work/native.jsonl"
    python3 -c '
import json, sys
page, native = (json.loads(open(f, encoding="utf-8").read()) for f in sys.argv[1:])
assert page["signs"] == "东南方有老人来\n再记一行" and page["judgement"]["text"] == "宜行" and page["notes"] == "ok", page
assert page["judgement"]["at"] and page["updatedAt"] >= page["createdAt"], page
for key in ("id", "castAt", "createdAt", "updatedAt", "judgement", "signs", "notes"):
    page.pop(key); native.pop(key)
assert page == native, (page, native)
' "$work/page.jsonl" "$work/native.jsonl" || fail "the page keeps another case than meihua-cast keeps"
fi

# A case opened from its link fills the form: 占测 then casts it again as it stands (the casts
# above whose form holds all they were cast from: not the lunar date).
for n in 0 1 2 3 4; do
    again=$(visit en-US "http://127.0.0.1:$port/index.html#c=${links[$n]#*#c=}" \
        "document.getElementById('go').click(); document.getElementById('link').value")
    [[ "${again#*#c=}" == "${links[$n]#*#c=}" ]] ||
        fail "${controls[$n]%%|*}: opened, then cast again from the form, gives ${again#*#c=}, not ${links[$n]#*#c=}"
done

# Every control a screen reader meets has a name, in both languages: the form, a case cast,
# its link and QR code, and the page's journal with the case kept.
for locale in zh-CN en-US; do
    unnamed=$(visit "$locale" "http://127.0.0.1:$port/index.html" \
        "document.getElementById('count').value = '7'; document.getElementById('method').value = 'count';
         document.getElementById('method').dispatchEvent(new Event('change'));
         document.getElementById('go').click(); document.getElementById('keep').click();
         new Promise(done => setTimeout(done, 500))" \
        "@unnamed-controls")
    [[ "$unnamed" == "[]" ]] || fail "controls without a name under $locale: $unnamed"
done

# A link that gives no case: the page says why, in the words meihua-cast uses.
expected=$(LANG=en_US.UTF-8 "$cast" open '#c=9AQEA' 2>&1 >/dev/null | sed 's/^meihua-cast: //; s/; see .*//')
actual=$(page_text en-US "http://127.0.0.1:$port/index.html#c=9AQEA" error)
[[ "$actual" == "$expected" ]] || fail "a newer link: the page says \"$actual\", meihua-cast \"$expected\""
hostile='#c=1%3Cimg%20src=x%20onerror=alert(1)%3E'
expected=$(LANG=en_US.UTF-8 "$cast" open "$hostile" 2>&1 >/dev/null | sed 's/^meihua-cast: //; s/; see .*//')
actual=$(page_text en-US "http://127.0.0.1:$port/index.html$hostile" error)
[[ "$actual" == "$expected" ]] || fail "a damaged link: the page says \"$actual\", meihua-cast \"$expected\""

# Two hundred random casts carried by their links to the page, in one browser session.
python3 "$(dirname "$0")/web_roundtrip.py" "$chromium" "$work/profile-roundtrip" \
    "http://127.0.0.1:$port/index.html" "$cast" "$work" 200 || fail "random casts carried by their links"

# Offline: once the page has been opened, its service worker keeps every file, and with the
# server gone the page opens again and casts.
link=$(LANG=C.UTF-8 "$cast" lunar 辰年十二月十七日申时 --json --link | python3 -c 'import json,sys; print(json.load(sys.stdin)["link"])')
url="http://127.0.0.1:$port/index.html#c=${link#*#c=}"
online=$(page_text en-US "$url" report)
# The service worker has kept every file before the server goes.
visit en-US "http://127.0.0.1:$port/index.html" "navigator.serviceWorker.ready.then(() => 'kept')" >/dev/null
kill "$server"
wait "$server" 2>/dev/null
offline=$(page_text en-US "$url" report)
[[ -n "$online" && "$offline" == "$online" ]] || fail "with the server gone the page does not cast: \"${offline:0:80}\""

[[ $failures -eq 0 ]] && echo "the page's reports are meihua-cast's, in Simplified Chinese and English, online and offline"
exit $((failures > 0))
