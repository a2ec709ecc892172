#!/usr/bin/env bash
# Builds the test programs with the compiler's sanitizers and runs them, each kind in a build folder
# of its own:
#   ./scripts/sanitize.sh address   AddressSanitizer with UndefinedBehaviorSanitizer: the whole suite,
#                                   in build-asan/
#   ./scripts/sanitize.sh thread    ThreadSanitizer: the test programs that start threads, in
#                                   build-tsan/
#   ./scripts/sanitize.sh           both, one after the other
# Further arguments go to ctest (for example -R Registry); ORMID_JOBS sets the parallel jobs
# (default: every processor). A sanitizer report ends the test program that made it, so the test
# fails, and the run with it. Suppressions (tests/sanitizers/) cover only reports that arise inside
# third-party libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

kinds=(address thread)
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  kinds=("$1")
  shift
fi

./scripts/install-deps.sh

jobs="${ORMID_JOBS:-$(nproc)}"
supp="$root/tests/sanitizers"
# halt_on_error: the first report ends the program with a failing exit status.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:suppressions=$supp/asan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp:print_suppressions=0"
# The sanitizers slow every program down: the tests wait longer for what they await.
export ORMID_TEST_WAIT_SCALE=3

run_kind() {
  local kind="$1"
  shift
  local folder sanitizers target labels=()
  case "$kind" in
    address) folder=build-asan; sanitizers=address,undefined; target=ormid_tests ;;
    thread) folder=build-tsan; sanitizers=thread; target=ormid_threaded_tests; labels=(-L threads) ;;
    *) echo "unknown sanitizer kind: $kind (address or thread)" >&2; return 2 ;;
  esac
  echo "== $kind: building $target in $folder"
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORMID_SANITIZE="$sanitizers" >/dev/null
  cmake --build "$folder" --parallel "$jobs" --target "$target"
  echo "== $kind: running the tests"
  (cd "$folder" && ctest --output-on-failure --parallel "$jobs" --timeout 300 "${labels[@]}" "$@")
}

for kind in "${kinds[@]}"; do
  run_kind "$kind" "$@"
done
