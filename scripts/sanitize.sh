#!/usr/bin/env bash
# Builds the engine and its tests with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer in build-san and runs them. Any report fails the run.
#   scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The preset "asan" (CMakePresets.json) holds the flags and the sanitizers' options: leaks end the
# run with an error, UBSan reports carry a stack.
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
