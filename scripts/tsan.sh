#!/usr/bin/env bash
# Builds the job windows and their tests with ThreadSanitizer in build-tsan and runs them. The
# user-interface thread and each job's worker share the job's state without a lock, handing it
# over through the thread's start and end; any race between them is a report, and any report
# fails the run. Qt itself is not instrumented: tests/jobs/tsan.supp lists the reports that lie
# wholly inside it.
#   scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The preset "tsan" (CMakePresets.json) holds the flags, the tests it runs and TSAN_OPTIONS.
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
