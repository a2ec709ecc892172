#!/usr/bin/env bash
# The source folders form layers; a folder includes only from itself and the layers below it, and
# folders of one layer include nothing of each other:
#   platform -> foundation -> dongle -> zq -> controls -> configurator, vexa
# Inside each program, its folders form layers of their own (main.cpp above them all):
#   configurator: common -> host -> dialogs, views, zq -> frame -> app
#   vexa:         logic, resources -> controls -> frame -> dialogs -> app
#   check-layers.sh <source folder>
set -euo pipefail
cd "$1"

failed=0

# check <prefix> <layer>...: every layer is a space-separated list of the folders below <prefix>
# (the source root when empty) that share a rank, lowest first.
check() {
  local prefix="$1"
  shift
  local -A rank=()
  local i folder
  local -a layers=("$@")
  for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do rank[$folder]=$i; done
  done
  local pattern="^#include \"${prefix:+$prefix/}[^/\"]+/"
  for folder in "${!rank[@]}"; do
    local own=${rank[$folder]}
    local where="${prefix:+$prefix/}$folder"
    [ -d "$where" ] || continue
    while IFS= read -r line; do
      local place="${line%%:#include*}"
      local target
      target="$(sed -E "s|.*#include \"${prefix:+$prefix/}([^/\"]+)/.*|\1|" <<<"$line")"
      [ -n "${rank[$target]+x}" ] || continue # outside these layers (a file, or another library)
      [ "$target" = "$folder" ] && continue
      if [ "${rank[$target]}" -ge "$own" ]; then
        echo "$place includes from ${prefix:+$prefix/}$target/, which is not below $where/"
        failed=1
      fi
    done < <(grep -rnE "$pattern" "$where" --include='*.h' --include='*.cpp' || true)
  done
}

check "" platform foundation dongle zq controls "configurator vexa"
check configurator common host "dialogs views zq" frame app
check vexa "logic resources" controls frame dialogs app

[ "$failed" -eq 0 ] && echo "every include points down the layers"
exit "$failed"
