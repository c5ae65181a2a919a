#!/usr/bin/env bash
# Builds Morvane and runs every test, the fast gates first: the format check, a build with the
# engine's and morvane-cli's warnings as errors, the unit tests (engine, morvane-cli, windows
# offscreen); then the rest of the suite (end-to-end under Xvfb and Wayland, packaging), the
# Windows build of morvane-cli under wine64 and its zip, the
# engine tests under AddressSanitizer and UndefinedBehaviorSanitizer, the job windows under
# ThreadSanitizer, and each fuzz target for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/format-check.sh
cmake --preset default
cmake --build --preset default
ctest --preset default --label-regex '^unit$'
ctest --preset default --label-exclude '^unit$'
# morvane-cli.exe built with MinGW-w64; the engine tests, the morvane-cli test tables and the byte
# comparison with ./build under wine64; the zip. Measured on two cores with a warm compiler cache:
# 2.5 minutes on a quiet machine, 7 beside another build (the tests under wine64: 1.5 to 4); a
# cold cache adds the compile of 120 files.
cmake --workflow --preset windows
scripts/sanitize.sh
scripts/tsan.sh
scripts/fuzz.sh 60
