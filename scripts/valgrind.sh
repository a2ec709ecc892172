#!/usr/bin/env bash
# Runs both programs' window tests under valgrind's memcheck, which sees what the sanitizers do not:
# reads and writes of freed or unset memory inside Qt, glibc and the other libraries, which are not
# built with the sanitizers. The runs, side by side:
#   - the test programs of Configurator's frame, views and start-up (configurator_shell_tests), its
#     ZQ editor with the profiles (configurator_zq_tests) and its dialogs (configurator_dialogs_tests),
#     and Vexa's (vexa_tests): among them the end-to-end tests (start, select, edit, save, profiles,
#     dialogs, the menus under the mouse and the keyboard, close and exit), and the program-end tests,
#     whose programs run under memcheck too;
#   - Configurator (-admin) and Vexa on a virtual X display (Xvfb), from start until the emulated
#     transmitters are listed and a picture of the window is saved, then their exit;
#   - the tests on a virtual desktop with a window manager (platform_qt_desktop_tests,
#     configurator_desktop_tests, vexa_desktop_tests), at 1920 x 1080 and 150 % under openbox: placement in device
#     pixels, the docked preview, the trace console and the file choosers through Qt's X11 platform.
# Any memcheck error fails the run, as does a failing test. The reports are in build/valgrind/, one
# file per process. Suppressions: tests/sanitizers/valgrind.supp, each with its reason.
#
# It uses build/: memcheck needs no build of its own (it instruments the program as it runs), and
# the RelWithDebInfo build carries the line numbers for the reports. It takes about two minutes on
# a built tree. VALGRIND_OPTS adds options (for example --track-origins=yes).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

./scripts/install-deps.sh
if ! command -v valgrind >/dev/null; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: valgrind"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends valgrind
fi

jobs="${ORMID_JOBS:-$(nproc)}"
tests=(configurator_shell_tests configurator_zq_tests configurator_dialogs_tests vexa_tests)
desktop_tests=(platform_qt_desktop_tests configurator_desktop_tests vexa_desktop_tests)
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build --parallel "$jobs" --target configurator vexa "${tests[@]}" "${desktop_tests[@]}"

reports="$root/build/valgrind"
rm -rf "$reports"
mkdir -p "$reports"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# glibc's AVX2 (and AVX-512) string routines read 32 bytes at a time, past the end of the string;
# without them glibc reads no further than it needs, and memcheck checks every string compare.
export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2
# Qt's compiled regular expressions run code that reads unset memory by design; interpreted, they
# read only what they set.
export QT_ENABLE_REGEXP_JIT=0
# Memcheck runs every program many times slower: the tests wait correspondingly longer for what they
# await (the bounds are "never" in a normal run, never a measure of speed).
export ORMID_TEST_WAIT_SCALE=10

# Programs of the system (a shell, a sound player) that ours start are not ours to check.
memcheck=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=no --num-callers=40
  --suppressions="$root/tests/sanitizers/valgrind.supp" --trace-children=yes
  --trace-children-skip='/bin/*,/usr/*,/sbin/*')

# A run in the background: its name, then the command; its output goes to build/valgrind/<name>.out.
pids=()
names=()
run() {
  local name="$1"
  shift
  "$@" >"$reports/$name.out" 2>&1 &
  pids+=("$!")
  names+=("$name")
}

for suite in "${tests[@]}"; do
  run "$suite" "${memcheck[@]}" --log-file="$reports/$suite.%p.log" "build/tests/$suite"
done
# Each starts its own X server and window manager (programs of the system, not traced).
for suite in "${desktop_tests[@]}"; do
  run "$suite" env ORMID_TEST_DESKTOP=1920x1080@1.5-openbox \
    "${memcheck[@]}" --log-file="$reports/$suite.%p.log" "build/tests/$suite"
done

# The programs on Xvfb, each with a settings store and a temporary folder of its own, off the session
# bus (as the test programs are: a desktop machine would start a bus for them).
program_run() {
  local name="$1" program="$2"
  shift 2
  mkdir -p "$scratch/$name"
  env XDG_CONFIG_HOME="$scratch/$name" ORMID_REGISTRY_FILE="$scratch/$name/registry.db" \
    DBUS_SESSION_BUS_ADDRESS=disabled: \
    TEMP="$scratch/$name" TMPDIR="$scratch/$name" \
    ORMID_SCREENSHOT="$reports/$name.png" ORMID_SCREENSHOT_TIMEOUT=300 \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    "${memcheck[@]}" --log-file="$reports/$name.%p.log" "$program" "$@"
}
run configurator-on-x program_run configurator-on-x build/configurator/configurator -admin
run vexa-on-x program_run vexa-on-x build/vexa/vexa -admin

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "== ${names[$i]}: passed"
  else
    echo "== ${names[$i]}: FAILED (status $?), see build/valgrind/${names[$i]}.out"
    failed=1
  fi
done

# Every process's report, children included: any error fails the run.
for log in "$reports"/*.log; do
  if grep -q "ERROR SUMMARY: [1-9]" "$log"; then
    echo "== memcheck errors in ${log#"$root/"}:"
    head -200 "$log"
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "valgrind: FAILED"
  exit 1
fi
echo "valgrind: no memcheck errors"
