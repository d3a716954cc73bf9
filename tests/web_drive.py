#!/usr/bin/env python3
"""Drives the page in headless chromium through the DevTools protocol on a pipe (no library):
opens URL in a browser whose language is LOCALE, waits until the page is ready, runs each
SCRIPT (a JavaScript expression; a promise is awaited) in turn and prints what the last gives.
The script "@unnamed-controls" gives instead the controls the browser's accessibility tree
holds without a name, as a screen reader would meet them.

    web_drive.py CHROMIUM PROFILE LOCALE URL SCRIPT...

With --session, one browser serves many such visits, each in a tab of its own whose language
is its LOCALE: a line of JSON on stdin, {"locale", "url", "scripts"}, is answered by a line on
stdout, {"value"} or {"error"}, until stdin ends.

    web_drive.py --session CHROMIUM PROFILE
"""
import json
import os
import subprocess
import sys
import time


class Browser:
    """Headless chromium with its DevTools protocol on fds 3 and 4."""

    def __init__(self, chromium, profile, locale="en-US"):
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()

        def pipes_as_3_and_4():  # chromium reads commands on fd 3 and writes answers on fd 4
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--remote-debugging-pipe", f"--user-data-dir={profile}", f"--accept-lang={locale}",
             f"--lang={locale}", "about:blank"],
            pass_fds=(3, 4), preexec_fn=pipes_as_3_and_4,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.out = os.fdopen(to_browser_w, "wb", buffering=0)
        self.inp = os.fdopen(from_browser_r, "rb", buffering=0)
        self.buffer = b""
        self.ids = iter(range(1, 1_000_000_000))
        self.user_agent = None

    def send(self, method, params=None, session=None):
        number = next(self.ids)
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.buffer:
                chunk = self.inp.read(65536)
                if not chunk:
                    raise SystemExit("chromium went away")
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == number:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]

    def visit(self, url, scripts, locale=None):
        """Opens `url` in a new tab (in the language `locale`, when given), waits until the
        page is ready, runs each script and gives what the last one gives."""
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        try:
            session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
            if locale:
                if self.user_agent is None:
                    self.user_agent = self.send("Browser.getVersion")["userAgent"]
                self.send("Emulation.setUserAgentOverride",
                          {"userAgent": self.user_agent, "acceptLanguage": locale}, session)
            self.send("Page.navigate", {"url": url}, session)

            def evaluate(expression):
                result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                        "returnByValue": True}, session)
                if "exceptionDetails" in result:
                    raise RuntimeError(f"script failed: {result['exceptionDetails']}")
                return result["result"].get("value")

            deadline = time.time() + 20
            while evaluate("document.body && document.body.dataset.ready") != "true":
                if time.time() > deadline:
                    raise RuntimeError("the page did not get ready")
                time.sleep(0.05)
            value = None
            for script in scripts:
                value = self.unnamed_controls(session) if script == UNNAMED else evaluate(script)
            return value
        finally:
            self.send("Target.closeTarget", {"targetId": target})

    def unnamed_controls(self, session):
        """The controls a screen reader would reach without a name: each as "role (tag)",
        from the browser's own accessibility tree."""
        self.send("Accessibility.enable", None, session)
        nodes = self.send("Accessibility.getFullAXTree", None, session)["nodes"]
        unnamed = []
        for node in nodes:
            role = node.get("role", {}).get("value", "")
            name = node.get("name", {}).get("value", "")
            if not node.get("ignored") and role in CONTROL_ROLES and not str(name).strip():
                unnamed.append(f"{role} ({node.get('backendDOMNodeId')})")
        return unnamed

    def close(self):
        self.process.kill()
        self.process.wait()


# A script that is this asks for the page's unnamed controls (Browser.unnamed_controls).
UNNAMED = "@unnamed-controls"
CONTROL_ROLES = {"button", "checkbox", "combobox", "link", "listbox", "menuitem", "radio",
                 "searchbox", "slider", "spinbutton", "switch", "tab", "textbox"}


def main():
    if sys.argv[1] == "--session":
        chromium, profile = sys.argv[2:4]
        browser = Browser(chromium, profile)
        try:
            for line in sys.stdin:
                visit = json.loads(line)
                try:
                    value = browser.visit(visit["url"], visit["scripts"], visit.get("locale"))
                    answer = {"value": value}
                except RuntimeError as e:
                    answer = {"error": str(e)}
                sys.stdout.write(json.dumps(answer, ensure_ascii=False) + "\n")
                sys.stdout.flush()
        finally:
            browser.close()
        return
    chromium, profile, locale, url, *scripts = sys.argv[1:]
    browser = Browser(chromium, profile, locale)
    try:
        value = browser.visit(url, scripts)
        sys.stdout.write(value if isinstance(value, str) else json.dumps(value))
    except RuntimeError as e:
        raise SystemExit(str(e))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
