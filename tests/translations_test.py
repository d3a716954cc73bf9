#!/usr/bin/env python3
"""The window's catalogues are complete: every message of each .ts has a translation, with
the same %1-style place markers as its source; and lupdate over the sources as they are now,
run on copies, finds no message the catalogues lack (a new tr() without a translation).

Usage: translations_test.py LUPDATE SOURCE_DIR TS_FILE...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

MARKER = re.compile(r"%L?(\d{1,2})")


def problems(path):
    """Each message of `path` that is unfinished, empty, left over or wrong in its markers."""
    found = []
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            text = translation.text or "" if translation is not None else ""
            kind = translation.get("type") if translation is not None else "missing"
            where = f"{os.path.basename(path)}: {name}: {source!r}"
            if kind in ("unfinished", "missing"):
                found.append(f"{where} has no translation")
            elif kind in ("vanished", "obsolete"):
                found.append(f"{where} is no longer in the sources")
            elif not text.strip():
                found.append(f"{where} is translated as nothing")
            elif sorted(MARKER.findall(source)) != sorted(MARKER.findall(text)):
                found.append(f"{where} and {text!r} differ in their place markers")
    return found


def main():
    lupdate, source_dir, ts_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    found = []
    for ts in ts_files:
        found += problems(ts)
    with tempfile.TemporaryDirectory() as folder:
        copies = []
        for ts in ts_files:
            copy = os.path.join(folder, os.path.basename(ts))
            shutil.copyfile(ts, copy)
            copies.append(copy)
        # The options of the update_translations target (app/CMakeLists.txt).
        run = subprocess.run(
            [lupdate, "-I", source_dir, "-source-language", "zh_CN", "-locations", "none",
             "-no-obsolete", os.path.join(source_dir, "app"), "-ts", *copies],
            capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            return 1
        for copy in copies:
            found += [f"after lupdate: {p}" for p in problems(copy)]
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
