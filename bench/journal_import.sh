#!/bin/bash
# How long `meihua-cast journal import` takes for many cases, and how large the journal grows:
#   bench/journal_import.sh [MEIHUA_CAST] [CASES]
# (defaults: build/bin/meihua-cast, 100000). One case is cast and exported as the template;
# each line then gets its own id, clock time, date and hour, so every case is cast again on
# import for its own moment. Prints the wall, user and system seconds, the peak memory and the
# journal's size. Run it on an idle machine: the import reads and stores on two threads.
set -euo pipefail

cast=${1:-build/bin/meihua-cast}
cases=${2:-100000}
cast=$(realpath "$cast")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

"$cast" --journal template.sqlite3 --save --reason 问近日财运如何，可否出行 \
    --judgement 三日内有信 --category 求财 --omen 声音:乾:窗外有人高声说好了 \
    time 2025-01-16 15:30 >/dev/null
"$cast" --journal template.sqlite3 journal export template.jsonl >/dev/null

python3 - "$cases" <<'PY'
import json, random, sys
template = json.loads(open("template.jsonl", encoding="utf-8").read())
random.seed(20261213)
with open("cases.jsonl", "w", encoding="utf-8") as out:
    for i in range(int(sys.argv[1])):
        day, month, year = i % 28 + 1, i // 28 % 12 + 1, 1950 + i // 336 % 150
        hour, minute = random.randrange(24), random.randrange(60)
        case = dict(template)
        case["id"] = "%08x-0000-4000-8000-%012x" % (i, i)
        case["castAt"] = "%04d-%02d-%02dT%02d:%02d:00.000Z" % (year, month, day, hour, minute)
        case["inputs"] = dict(template["inputs"], date="%04d-%02d-%02d" % (year, month, day),
                              hour="%02d" % hour)
        case["reason"] = "%s（%d）" % (template["reason"], i)
        out.write(json.dumps(case, ensure_ascii=False) + "\n")
PY

/usr/bin/time -f "import: %e s wall, %U s user, %S s system, %M KB peak" \
    "$cast" --journal journal.sqlite3 journal import cases.jsonl
echo "journal: $(stat -c %s journal.sqlite3) bytes for $cases cases ($(stat -c %s cases.jsonl) bytes of JSON Lines)"
