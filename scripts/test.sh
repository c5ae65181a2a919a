#!/usr/bin/env bash
# Builds Morvane and runs every test: the whole suite (engine, windows, end-to-end under Xvfb),
# the engine tests under AddressSanitizer and UndefinedBehaviorSanitizer, the job windows under
# ThreadSanitizer, and each fuzz target for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
scripts/sanitize.sh
scripts/tsan.sh
scripts/fuzz.sh 60
