#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs each of them for a given time:
#   ./scripts/fuzz.sh                 every target for 60 seconds
#   ./scripts/fuzz.sh 300             every target for 300 seconds
#   ./scripts/fuzz.sh 300 profile     the named targets only (dte_list, dongle_replies, value_text,
#                                     registry_path, settings_store, hardware_table, profile,
#                                     emulated_hardware)
# ORMID_JOBS fuzzers run at once (default: every processor). Each starts from its committed corpus
# (fuzz/corpus/<name>) and keeps what it learns in build-fuzz/corpus/<name>. An input that makes a
# target fail is written to build-fuzz/crashes/<name>/ and fails the run; once the fault is
# mended, copy it into fuzz/corpus/<name>/, so that the test suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(dte_list dongle_replies value_text registry_path settings_store hardware_table profile emulated_hardware)
fi

# The tree needs C++20's std::source_location, which Debian 12's default clang (14) lacks; clang 16
# is packaged there and builds it, libFuzzer included.
./scripts/install-deps.sh
compiler="$(command -v clang++-16 || true)"
if [ -z "$compiler" ]; then
  echo "Installing clang 16 for the fuzzers (Debian package clang-16)."
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang-16 libclang-rt-16-dev >/dev/null
  compiler="$(command -v clang++-16 || true)"
fi
if [ -z "$compiler" ]; then
  echo "The fuzzers need clang++-16 with libFuzzer (Debian: apt-get install clang-16)." >&2
  exit 2
fi
jobs="${ORMID_JOBS:-$(nproc)}"
folder=build-fuzz
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" \
  -DORMID_SANITIZE=address,undefined -DORMID_FUZZ=ON >/dev/null
cmake --build "$folder" --parallel "$jobs" --target ormid_fuzzers

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

fuzz_one() {
  local name="$1"
  local learned="$folder/corpus/$name" crashes="$folder/crashes/$name"
  mkdir -p "$learned" "$crashes"
  local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/")
  case "$name" in
    hardware_table | profile | emulated_hardware) options+=(-dict="$root/fuzz/xml.dict") ;;
  esac
  if "$folder/fuzz/fuzz_$name" "${options[@]}" "$learned" "fuzz/corpus/$name" >"$folder/fuzz-$name.log" 2>&1; then
    echo "$name: $(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$folder/fuzz-$name.log" | grep -Eo '[0-9]+') runs, nothing found"
  else
    echo "$name: FAILED, see $folder/fuzz-$name.log and $crashes/" >&2
    return 1
  fi
}

failed=0
running=0
for name in "${targets[@]}"; do
  if [ ! -f "fuzz/$name.cpp" ]; then
    echo "no fuzz target named $name" >&2
    exit 2
  fi
  fuzz_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
