#!/usr/bin/env bash
# Builds the engine and its tests with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer in build-san and runs them. Any report fails the run.
#   scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-san -G Ninja -DMORVANE_GUI=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANE_SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build build-san -j2

# Leaks end the run with an error; UBSan reports carry a stack.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-san --output-on-failure -j2
