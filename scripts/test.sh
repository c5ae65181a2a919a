#!/usr/bin/env bash
# Builds Morvane and runs every test: the whole suite (engine, windows, end-to-end under Xvfb),
# the engine tests under AddressSanitizer and UndefinedBehaviorSanitizer, the job windows under
# ThreadSanitizer, and each fuzz target for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
ctest --test-dir build --output-on-failure -j2
scripts/sanitize.sh
scripts/tsan.sh
scripts/fuzz.sh 60
