#!/usr/bin/env python3
"""The README's glossary, made from po/glossary.tsv: prints the Markdown table.

    tools/glossary_table.py po/glossary.tsv
"""

import sys


def rows(path):
    """(simplified, traditional, english, meaning) of each term, in the table's order."""
    found = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 4:
            raise ValueError(f"{path}: {line!r} has {len(fields)} fields, not 4")
        found.append(tuple(fields))
    return found


def table(path):
    lines = ["| Term | 繁體 | English | Meaning |", "|---|---|---|---|"]
    for simplified, traditional, english, meaning in rows(path):
        lines.append(f"| {simplified} | {traditional} | {english} | {meaning} |")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(table(sys.argv[1]))
