#!/usr/bin/env bash
# Builds the benchmarks in a release build (build-benchmarks/) and prints the programs' figures:
# Configurator's start-up against a bare Qt window (time to first paint and peak memory, medians
# of 10 runs, with their ratios), the UI thread's longest stall while the radio works, and the UI
# time per poll and idle processor use with 127 transmitters in range, and the start's load of
# 10,000 and 100,000 stored settings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-benchmarks
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DORMID_BUILD_BENCHMARKS=ON -DORMID_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel 4 --target configurator bare_window startup_benchmark ui_stall_benchmark many_transmitters_benchmark \
  settings_load_benchmark >/dev/null
echo
"$build/benchmarks/startup_benchmark" "$build/configurator/configurator" "$build/benchmarks/bare_window" "${RUNS:-10}"
echo
"$build/benchmarks/ui_stall_benchmark"
echo
"$build/benchmarks/many_transmitters_benchmark"
echo
"$build/benchmarks/settings_load_benchmark"
