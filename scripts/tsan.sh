#!/usr/bin/env bash
# Builds the job windows and their tests with ThreadSanitizer in build-tsan and runs them. The
# user-interface thread and each job's worker share the job's state without a lock, handing it
# over through the thread's start and end; any race between them is a report, and any report
# fails the run. Qt itself is not instrumented: tests/jobs/tsan.supp lists the reports that lie
# wholly inside it.
#   scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j2 --target jobs_test

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/jobs/tsan.supp"
ctest --test-dir build-tsan -R '^jobs_' --output-on-failure -j2
