#!/usr/bin/env python3
"""Fills the untranslated entries of po/zh_TW.po with OpenCC's s2twp conversion of their keys.

What it writes is a first draft, to be read over: OpenCC picks one Traditional form where the
Simplified one stands for several (面/麵, 干/幹/乾, 咸/鹹), and the book's usage wins. Entries
that already have a translation are left as they are.

    tools/po_fill_traditional.py po/zh_TW.po
"""

import re
import subprocess
import sys


def unquote(lines):
    return "".join(re.match(r'^(?:msgid |msgstr |msgctxt )?"(.*)"$', l).group(1) for l in lines)


def main(path):
    entries = open(path, encoding="utf-8").read().split("\n\n")
    empty = []
    for i, entry in enumerate(entries):
        lines = entry.strip("\n").split("\n")
        ids = [n for n, l in enumerate(lines) if l.startswith("msgid ")]
        strs = [n for n, l in enumerate(lines) if l.startswith("msgstr ")]
        if not ids or not strs:
            continue
        msgid = lines[ids[0] : strs[0]]
        msgstr = lines[strs[0] :]
        if unquote(msgid) and not unquote(msgstr):
            empty.append((i, lines[: strs[0]], unquote(msgid)))
    if not empty:
        return
    # One key a line: the keys are escaped, so none holds a raw newline.
    converted = subprocess.run(
        ["opencc", "-c", "s2twp.json"],
        input="\n".join(key for _, _, key in empty) + "\n",
        capture_output=True, text=True, check=True).stdout.split("\n")
    for (i, head, _), text in zip(empty, converted):
        entries[i] = "\n".join(head + ['msgstr "' + text + '"'])
    open(path, "w", encoding="utf-8").write("\n\n".join(entries))


if __name__ == "__main__":
    main(sys.argv[1])
