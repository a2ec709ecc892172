#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -x build/configurator/configurator ]; then
  exec build/configurator/configurator "$@"
fi
echo "The build succeeded; no program exists yet: so far the project builds its libraries and tests."
