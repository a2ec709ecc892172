# Builds with the compiler's sanitizers: ORMID_SANITIZE names them as -fsanitize takes them
# ("address,undefined" or "thread"; empty for none). Every target is instrumented; the build is not
# optimised (-O0: it compiles in little more than half the time of -O1, and the suite still runs in
# well under a minute) and keeps frame pointers, so that reports have whole stacks. Any report ends the program that made it (undefined behaviour included), so a
# test run under a sanitizer fails on the first report; scripts/sanitize.sh sets the run-time
# options and the suppressions (tests/sanitizers/).
set(ORMID_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread (empty: none)")

if(ORMID_SANITIZE)
  if(ORMID_SANITIZE MATCHES "thread" AND ORMID_SANITIZE MATCHES "address")
    message(FATAL_ERROR "ORMID_SANITIZE: the thread sanitizer does not combine with the address sanitizer")
  endif()
  set(ORMID_SANITIZE_FLAGS -fsanitize=${ORMID_SANITIZE} -fno-omit-frame-pointer -O0 -g)
  if(ORMID_SANITIZE MATCHES "undefined")
    list(APPEND ORMID_SANITIZE_FLAGS -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${ORMID_SANITIZE_FLAGS})
  add_link_options(-fsanitize=${ORMID_SANITIZE})
endif()

# The fuzz targets (fuzz/) are built as libFuzzer fuzzers as well when ORMID_FUZZ is on (clang;
# scripts/fuzz.sh): every target is then instrumented for the fuzzer's coverage.
option(ORMID_FUZZ "Build the libFuzzer fuzzers (needs a compiler with -fsanitize=fuzzer)" OFF)
if(ORMID_FUZZ)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
  check_cxx_source_compiles([[
    #include <cstddef>
    #include <cstdint>
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
  ]] ORMID_HAVE_LIBFUZZER)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT ORMID_HAVE_LIBFUZZER)
    message(FATAL_ERROR "ORMID_FUZZ: ${CMAKE_CXX_COMPILER} cannot build libFuzzer fuzzers (-fsanitize=fuzzer); use clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
