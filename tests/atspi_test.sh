#!/usr/bin/env bash
# The windows read over the accessibility bus, as a screen reader reads them: a session bus
# of its own (dbus-run-session), the AT-SPI bus it starts, and a virtual display.
# usage: atspi_test.sh APP_ATSPI_PROBE ATSPI_WALK_PY
# Exit 77 (skipped) when a tool the test needs is not installed.
set -u
probe=$1
walker=$2

missing=()
for tool in dbus-run-session xvfb-run; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=(at-spi2-core)
# Debian's Python, where python3-pyatspi is installed, before any other on the PATH.
python=
for candidate in /usr/bin/python3 "$(command -v python3)"; do
    if [ -x "$candidate" ] && "$candidate" -c 'import pyatspi' >/dev/null 2>&1; then
        python=$candidate
        break
    fi
done
[ -n "$python" ] || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: the accessibility test needs ${missing[*]}; scripts/install-deps installs them"
    exit 77
fi

export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export LANG=C.UTF-8
unset WAYLAND_DISPLAY
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1200x24" "$probe" "$python" "$walker"
