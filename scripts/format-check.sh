#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says, without changing any:
# the first and fastest gate of CI. Lists what clang-format would change and fails if anything.
#   scripts/format-check.sh        (fix with: clang-format -i FILE...)
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
