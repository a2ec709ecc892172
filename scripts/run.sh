#!/usr/bin/env bash
# Installs what is missing, builds, and starts Configurator against the emulated dongle. Arguments
# go to the program (-debug, -admin, -noadmin, -showlog, -dx); ORMID_EMULATED_HARDWARE names another
# emulated-hardware file.
#
# Without a display it runs the program on a virtual display (Xvfb) until the emulated transmitters
# are listed, saves a picture of the main window in build/configurator.png and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
program=build/configurator/configurator

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

picture="$PWD/build/configurator.png"
echo "No display found: running Configurator on a virtual display (Xvfb) until the emulated transmitters are listed."
rm -f "$picture"
status=0
ORMID_SCREENSHOT="$picture" ORMID_SCREENSHOT_TIMEOUT="${ORMID_SCREENSHOT_TIMEOUT:-60}" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "Configurator ended with status $status before its transmitters were listed." >&2
  exit "$status"
fi
echo "Picture of the main window: $picture"
