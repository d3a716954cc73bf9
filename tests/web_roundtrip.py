#!/usr/bin/env python3
"""Random casts carried by their links from meihua-cast to the page: each cast's link, opened
in one browser session one after another, must show meihua-cast's report of the same case
(the report `journal show` gives of the case `open LINK --save` keeps, up to the journal's
own rows). The casts come from a fixed seed, so a failure repeats.

    web_roundtrip.py CHROMIUM PROFILE URL MEIHUA_CAST WORKDIR [COUNT]
"""
import json
import os
import random
import subprocess
import sys

IMAGES = ["乾", "兑", "离", "震", "巽", "坎", "艮", "坤", "老人", "少女", "牛", "马", "羊", "犬", "鸡", "雉"]
DIRECTIONS = ["东", "东南", "南", "西南", "西", "西北", "北", "东北"]
TEXTS = ["今日动静如何", "雨", "明", "山水", "西林寺", "出行可否", "春眠不觉晓", "对", "聽雨", "一二三四五"]
BRANCHES = "子丑寅卯辰巳午未申酉戌亥"


def random_cast(rng):
    date = f"{rng.randint(1, 2100):04d}-{rng.randint(1, 12):02d}-{rng.randint(1, 28):02d}"
    at = ["--at", date, f"{rng.randint(0, 23):02d}:{rng.randint(0, 59):02d}:{rng.randint(0, 59):02d}"]
    method = rng.choice(["numbers", "length", "count", "time", "houtian", "characters", "lunar"])
    if method == "numbers":
        cast = ["numbers", *(str(rng.randint(1, 999)) for _ in range(3)), *at]
    elif method == "length":
        cast = ["length", str(rng.randint(1, 200)), f"{rng.randint(1, 99)}.{rng.randint(0, 9)}", *at]
    elif method == "count":
        cast = ["count", str(rng.randint(1, 5000)), *at]
    elif method == "time":
        cast = ["time", *at[1:]] + (["--add", str(rng.randint(1, 30))] if rng.random() < 0.3 else [])
    elif method == "houtian":
        cast = ["houtian", rng.choice(IMAGES), rng.choice(DIRECTIONS), *at]
    elif method == "characters":
        cast = ["characters", rng.choice(TEXTS), *at]
    else:
        cast = ["lunar", f"{rng.choice(BRANCHES)}年{rng.randint(1, 12)}月{rng.randint(1, 29)}日{rng.choice(BRANCHES)}时"]
    if rng.random() < 0.3:
        cast += ["--late-zi", rng.choice(["same-day", "next-day"])]
    return cast


def run(command, env):
    return subprocess.run(command, env=env, capture_output=True, text=True, check=False)


def main():
    chromium, profile, url, cast, work = sys.argv[1:6]
    count = int(sys.argv[6]) if len(sys.argv) > 6 else 200
    env = dict(os.environ, LANG="C.UTF-8")
    rng = random.Random(2026)
    cases = []
    while len(cases) < count:
        command = random_cast(rng)
        made = run([cast, *command, "--json", "--link"], env)
        if made.returncode != 0:
            continue  # a moment the calendar refuses, a text the rule cannot cast
        cases.append((command, json.loads(made.stdout)["link"]))
    codes = [link.split("#c=", 1)[1] for _, link in cases]
    # Opened as the page opens the link it was loaded with (the address is not changed for
    # each: the browser stops a page that rewrites its address hundreds of times a second).
    script = """(() => JSON.stringify(%s.map((code) => {
        openLink('#c=' + code);
        return document.getElementById('report').textContent;
      })))()""" % json.dumps(codes)
    drive = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_drive.py")
    shown = subprocess.run([sys.executable, drive, chromium, profile, "zh-CN", url, script],
                           capture_output=True, text=True, check=True).stdout
    reports = json.loads(shown)
    failures = 0
    for n, ((command, link), report) in enumerate(zip(cases, reports)):
        report = report.rstrip("\n")
        journal = os.path.join(work, f"roundtrip-{n}.sqlite3")
        opened = run([cast, "open", link, "--save", "--journal", journal, "--json"], env)
        kept = json.loads(opened.stdout)["saved"]
        shown = run([cast, "journal", "show", kept, "--journal", journal], env).stdout
        expected = "\n".join(shown.split("\n")[3:])
        lines = report.count("\n") + 1
        if not report or lines < 20 or "\n".join(expected.split("\n")[:lines]) != report:
            failures += 1
            print(f"FAIL: {' '.join(command)}: the page's report of {link} is not meihua-cast's")
    print(f"web_roundtrip: {len(cases)} casts carried by their links to the page, {failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
