#!/bin/sh
# Starts the game, or says in one line why it cannot open a window here.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "dashvane: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); run it on a desktop session." >&2
    exit 1
fi
exec "$1"
