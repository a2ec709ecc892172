#!/usr/bin/env bash
# Configurator on emulated hardware with many dongles: a file of 8,000 dongles and one of 50 MB
# (about a million dongles), beside the shipped file. The program gets SIGTERM some seconds after its
# start (SIGTERM_AFTER, default 3: its window is up and has asked for the list of dongles) and ends
# as soon as its event loop runs again; the time from the signal to the end is how long the program
# does not answer. A program still running 60 s after the signal is killed and reported so. Medians
# of RUNS runs (default 3), offscreen, with settings of the script's own.
#
#     benchmarks/usbxpress/many-dongles.sh [configurator]
#
# Without a program it builds Configurator in the release build of the benchmarks (build-benchmarks/).
set -euo pipefail
cd "$(dirname "$0")/../.."
program="${1:-}"
if [ -z "$program" ]; then
  build=build-benchmarks
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORMID_BUILD_BENCHMARKS=ON -DORMID_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --parallel 4 --target configurator >/dev/null
  program="$build/configurator/configurator"
fi
runs="${RUNS:-3}"
signal_after="${SIGTERM_AFTER:-3}"
limit=60

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# 8,000 dongles of one transmitter each, and bare dongles until the file holds 50 MB.
awk 'BEGIN {
  print "<EmulatedHardware>"
  for (i = 0; i < 8000; i++)
    printf "  <Dongle serialNumber=\"%d\" firmware=\"0.0025\">\n" \
           "    <Transmitter serialNumber=\"4101\" model=\"100\" chemistry=\"1\" cells=\"2\"/>\n" \
           "  </Dongle>\n", 100000 + i
  print "</EmulatedHardware>"
}' >"$scratch/8000-dongles.xml"
awk 'BEGIN {
  print "<EmulatedHardware>"
  for (size = 0; size < 50000000; size += length(line) + 1) {
    line = sprintf("  <Dongle serialNumber=\"%d\" firmware=\"0.0025\"/>", 100000 + i++)
    print line
  }
  print "</EmulatedHardware>"
}' >"$scratch/50-megabytes.xml"

# Seconds from the signal to the end of one run, or "killed".
run_once() {
  local started ended pid
  ORMID_EMULATED_HARDWARE="$1" QT_QPA_PLATFORM=offscreen ORMID_REGISTRY_FILE="$scratch/registry.db" \
    XDG_DATA_HOME="$scratch/data" TEMP="$scratch" "$program" >/dev/null 2>&1 &
  pid=$!
  sleep "$signal_after"
  started=$(date +%s.%N)
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 $((limit * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  ended=$(date +%s.%N)
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    echo killed
    return
  fi
  wait "$pid" 2>/dev/null || true
  awk -v a="$started" -v b="$ended" 'BEGIN { printf "%.2f", b - a }'
}

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

printf "%-24s %10s  %s\n" "hardware" "size" "SIGTERM at $signal_after s to the end (median of $runs)"
for file in data/emulated-hardware.xml "$scratch/8000-dongles.xml" "$scratch/50-megabytes.xml"; do
  times=""
  killed=0
  for _ in $(seq 1 "$runs"); do
    result=$(run_once "$file")
    if [ "$result" = killed ]; then killed=$((killed + 1)); else times="$times $result"; fi
  done
  if [ "$killed" -eq "$runs" ]; then
    summary="still running after $limit s, killed"
  else
    summary="$(echo "$times" | median) s"
    [ "$killed" -eq 0 ] || summary="$summary ($killed of $runs runs killed after $limit s)"
  fi
  printf "%-24s %8s MB  %s\n" "$(basename "$file")" "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1e6 }')" "$summary"
done
