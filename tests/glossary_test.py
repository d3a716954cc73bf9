#!/usr/bin/env python3
"""Each term of po/glossary.tsv is rendered its one way: po/en.po and po/zh_TW.po, and the
window's app/translations/*.ts, translate the term standing alone (in any context) as the
glossary says, a label's capital aside; a text both the window and the catalogues translate is
translated alike in both (a label's capital and colon aside, and but for the few listed with
why); and the README's glossary is the table tools/glossary_table.py makes from it.

Usage: glossary_test.py SOURCE_DIR
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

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


def ts_entries(path):
    """(source, translation) of each message of a Qt .ts file."""
    found = []
    for message in ET.parse(path).getroot().iter("message"):
        found.append((message.findtext("source") or "", message.findtext("translation") or ""))
    return found


def label(text):
    """A text compared as a label: its capital and a closing colon aside."""
    return uncapitalised(text.rstrip(":：").strip())


# Texts the window and the catalogues say differently, each for a reason of its own.
SAID_APART = {
    # a button's action in the window; what was done, in the report
    "校正字数": "the button says what it does, the report what was done",
    # the settings' group of how a moment is read; the report's label of the moment used
    "起卦时间": "the window's group of settings on the moment, not the moment itself",
}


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
    for language, po_entries in (("en", english), ("zh_TW", traditional)):
        ts = ts_entries(os.path.join(source, "app", "translations", f"meihua_{language}.ts"))
        said = {}
        for msgid, msgstr in po_entries:
            said.setdefault(msgid, set()).add(label(msgstr))
        for simplified, trad, eng, _ in terms:
            want = eng if language == "en" else trad
            for text, translation in ts:
                if text == simplified and label(translation) != label(want):
                    problems.append(f"meihua_{language}.ts renders {simplified} as "
                                    f"{translation!r}, the glossary as {want!r}")
        for text, translation in ts:
            if text in said and text not in SAID_APART and label(translation) not in said[text]:
                problems.append(f"meihua_{language}.ts renders {text} as {translation!r}, "
                                f"po/{language}.po as {sorted(said[text])!r}")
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
