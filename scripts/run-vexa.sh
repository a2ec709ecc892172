#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vexa against the emulated dongle. Arguments go to
# Vexa: "-admin" for administrator mode, "-debug" for debug mode.
#
# Without a display, Vexa runs under Xvfb until it lists the emulated transmitters; a picture of its
# window is saved as build/vexa.png and the script says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
program=build/vexa/vexa

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

echo "No display found: running Vexa under Xvfb until it lists the emulated transmitters."
picture="$PWD/build/vexa.png"
rm -f "$picture"
# Vexa saves the picture and ends by itself; it gives up after the time limit instead of hanging.
ORMID_SCREENSHOT="$picture" ORMID_SCREENSHOT_TIMEOUT="${ORMID_SCREENSHOT_TIMEOUT:-60}" \
  xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$program" "$@"
echo "Picture of Vexa's window: $picture"
