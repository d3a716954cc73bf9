#!/usr/bin/env python3
"""Drives the page in headless chromium through the DevTools protocol on a pipe (no library):
opens URL in a browser whose language is LOCALE, waits until the page is ready, runs each
SCRIPT (a JavaScript expression; a promise is awaited) in turn and prints what the last gives.

    web_drive.py CHROMIUM PROFILE LOCALE URL SCRIPT...
"""
import json
import os
import subprocess
import sys
import time


def main():
    chromium, profile, locale, url, *scripts = sys.argv[1:]
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()

    def pipes_as_3_and_4():  # chromium reads commands on fd 3 and writes answers on fd 4
        os.dup2(to_browser_r, 3)
        os.dup2(from_browser_w, 4)

    browser = subprocess.Popen(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--remote-debugging-pipe", f"--user-data-dir={profile}", f"--accept-lang={locale}",
         f"--lang={locale}", "about:blank"],
        pass_fds=(3, 4), preexec_fn=pipes_as_3_and_4,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(to_browser_r)
    os.close(from_browser_w)
    out = os.fdopen(to_browser_w, "wb", buffering=0)
    inp = os.fdopen(from_browser_r, "rb", buffering=0)
    buffer = b""
    ids = iter(range(1, 1_000_000))

    def send(method, params=None, session=None):
        nonlocal buffer
        number = next(ids)
        message = {"id": number, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        out.write(json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in buffer:
                chunk = inp.read(65536)
                if not chunk:
                    raise SystemExit("chromium went away")
                buffer += chunk
            raw, buffer = buffer.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == number:
                if "error" in answer:
                    raise SystemExit(f"{method}: {answer['error']}")
                return answer["result"]

    try:
        target = send("Target.createTarget", {"url": url})["targetId"]
        session = send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]

        def evaluate(expression):
            result = send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                               "returnByValue": True}, session)
            if "exceptionDetails" in result:
                raise SystemExit(f"script failed: {result['exceptionDetails']}")
            return result["result"].get("value")

        deadline = time.time() + 20
        while evaluate("document.body && document.body.dataset.ready") != "true":
            if time.time() > deadline:
                raise SystemExit("the page did not get ready")
            time.sleep(0.1)
        value = None
        for script in scripts:
            value = evaluate(script)
        sys.stdout.write(value if isinstance(value, str) else json.dumps(value))
    finally:
        browser.kill()
        browser.wait()


if __name__ == "__main__":
    main()
