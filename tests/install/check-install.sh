#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop finds there: both programs,
# the product data, a valid desktop entry for each program whose command and icon are installed.
#   check-install.sh <build folder>
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failed=0
expect_file() {
  if [ ! -f "$prefix/$1" ]; then
    echo "not installed: $1"
    failed=1
  fi
}

for data in config.xml zq.xsd emulated-hardware.xml; do
  expect_file "share/Ormid/Configurator/$data"
done
for program in configurator vexa; do
  entry="share/applications/ormid-$program.desktop"
  expect_file "bin/$program"
  expect_file "$entry"
  [ -f "$prefix/$entry" ] || continue
  if ! desktop-file-validate "$prefix/$entry"; then
    echo "invalid desktop entry: $entry"
    failed=1
  fi
  exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$prefix/$entry")"
  icon_name="$(sed -n 's/^Icon=//p' "$prefix/$entry")"
  [ "$exec_name" = "$program" ] || { echo "$entry starts '$exec_name', not $program"; failed=1; }
  expect_file "share/icons/hicolor/48x48/apps/$icon_name.png"
done
exit "$failed"
