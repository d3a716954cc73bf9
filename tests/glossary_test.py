#!/usr/bin/env python3
"""Each term of po/glossary.tsv is rendered its one way: po/en.po and po/zh_TW.po translate the
term standing alone (in any context) as the glossary says, a label's capital aside; and the
README's glossary is the table tools/glossary_table.py makes from it.

Usage: glossary_test.py SOURCE_DIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(sys.argv[1], "tools"))
import glossary_table  # noqa: E402


def entries(path):
    """(msgid, msgstr) of each entry of a .po file, the strings unescaped."""
    text = open(path, encoding="utf-8").read()
    found = []
    for block in text.split("\n\n"):
        fields, current = {}, None
        for line in block.split("\n"):
            match = re.match(r'^(msgctxt|msgid|msgstr) "(.*)"$', line)
            if match:
                current = match.group(1)
                fields[current] = match.group(2)
            elif line.startswith('"') and current:
                fields[current] += line[1:-1]
        if "msgid" in fields and "msgstr" in fields:
            found.append((fields["msgid"], fields["msgstr"].replace('\\"', '"')))
    return found


def uncapitalised(text):
    return text[:1].lower() + text[1:]


def main():
    source = sys.argv[1]
    glossary = os.path.join(source, "po", "glossary.tsv")
    terms = glossary_table.rows(glossary)
    problems = []
    english = entries(os.path.join(source, "po", "en.po"))
    traditional = entries(os.path.join(source, "po", "zh_TW.po"))
    for simplified, trad, eng, _ in terms:
        for msgid, msgstr in english:
            if msgid == simplified and uncapitalised(msgstr) != uncapitalised(eng):
                problems.append(f"en.po renders {simplified} as {msgstr!r}, the glossary as {eng!r}")
        for msgid, msgstr in traditional:
            if msgid == simplified and msgstr != trad:
                problems.append(f"zh_TW.po renders {simplified} as {msgstr!r}, the glossary as {trad!r}")
    readme = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    start = "<!-- the glossary: made by tools/glossary_table.py from po/glossary.tsv -->\n"
    end = "<!-- end of the glossary -->"
    if start not in readme or end not in readme:
        problems.append("README.md holds no glossary between its markers")
    else:
        shown = readme[readme.index(start) + len(start):readme.index(end)]
        if shown != glossary_table.table(glossary):
            problems.append("README.md's glossary differs from po/glossary.tsv: run "
                            "tools/glossary_table.py po/glossary.tsv")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
