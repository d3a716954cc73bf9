#!/usr/bin/env python3
"""Walks the accessibility tree of one running program over AT-SPI, as a screen reader
would, and fails on any control a user acts on that has no name.

usage: atspi_walk.py PID [--expect NAME]... WINDOW-TITLE...
Each WINDOW-TITLE must be among the program's windows shown, and each NAME the name of some
element of them (a chart panel's sentence, say). Exit status 0 when every interactive control
that is showing has a name and every NAME is found, 1 otherwise, 2 when the program or a
window is not found on the bus.
"""
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM,
}


def find_program(pid, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def is_interactive(node, states):
    role = node.getRole()
    if role == pyatspi.ROLE_TEXT:
        return states.contains(pyatspi.STATE_EDITABLE) or states.contains(pyatspi.STATE_FOCUSABLE)
    return role in INTERACTIVE


def walk(node, path, found, depth=0):
    if node is None or depth > 40:
        return
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    found["names"].add(node.name or "")
    if is_interactive(node, states):
        found["controls"] += 1
        if not (node.name or "").strip():
            found["unnamed"].append("%s [%s]" % (" / ".join(path), node.getRoleName()))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            label = child.name or child.getRoleName()
            walk(child, path + [label], found, depth + 1)


def main():
    pid = int(sys.argv[1])
    expected = []
    wanted = []
    arguments = iter(sys.argv[2:])
    for argument in arguments:
        if argument == "--expect":
            expected.append(next(arguments))
        else:
            wanted.append(argument)
    app = find_program(pid)
    if app is None:
        print("atspi: program %d is not on the accessibility bus" % pid)
        return 2
    windows = {}
    deadline = time.time() + 20
    while time.time() < deadline:
        windows = {}
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is not None and window.getState().contains(pyatspi.STATE_SHOWING):
                windows[window.name] = window
        if all(title in windows for title in wanted):
            break
        time.sleep(0.2)
    missing = [title for title in wanted if title not in windows]
    if missing:
        print("atspi: windows not found: %s (found: %s)" % (missing, sorted(windows)))
        return 2
    failed = False
    names = set()
    for title, window in sorted(windows.items()):
        found = {"controls": 0, "unnamed": [], "names": names}
        walk(window, [title], found)
        print("atspi: %s: %d controls, %d without a name"
              % (title, found["controls"], len(found["unnamed"])))
        for entry in found["unnamed"]:
            print("  unnamed: " + entry)
        failed = failed or bool(found["unnamed"]) or found["controls"] == 0
    for name in expected:
        if name in names:
            print("atspi: found " + name)
        else:
            print("atspi: nothing is named " + name)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
