#!/usr/bin/env bash
# Runs the end-to-end cases against the built program: a private X display (Xvfb), a
# private D-Bus session with the accessibility bus, the system Python with pyatspi.
# Usage: run-e2e.sh BRIMVALE_BINARY OUTPUT_FOLDER
set -euo pipefail
binary="$1"
output="$2"
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$output"

for tool in xvfb-run dbus-run-session xdotool import /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null 2>&1 && [[ ! -x "$tool" ]]; then
        echo "missing $tool: run scripts/install-deps" >&2
        exit 1
    fi
done

# The system Python, which has pyatspi; a Python earlier on PATH may not.
exec xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" \
    dbus-run-session -- /usr/bin/python3 -u "$here/test_brimvale.py" "$binary" "$output"
