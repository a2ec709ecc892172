#!/usr/bin/env bash
# The top-level folders form layers; a folder includes only from itself and the layers below it,
# and the two programs include nothing of each other:
#   platform -> foundation -> dongle -> zq -> controls -> configurator, vexa
#   check-layers.sh <source folder>
set -euo pipefail
cd "$1"
layers=(platform foundation dongle zq controls configurator vexa)
rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

failed=0
for folder in "${layers[@]}"; do
  own=$(rank "$folder")
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")"
    other=$(rank "$target")
    [ "$other" -lt 0 ] && continue # a header of a library outside the tree
    # configurator and vexa share a rank: neither may include the other.
    if [ "$target" != "$folder" ] && { [ "$other" -ge "$own" ] || [ "$other" -ge "$(rank configurator)" ]; }; then
      echo "$file includes from $target/, which is not below $folder/"
      failed=1
    fi
  done < <(grep -rnE '^#include "[^/"]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
[ "$failed" -eq 0 ] && echo "every include points down the layers"
exit "$failed"
