#!/usr/bin/env bash
# Builds Morvane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target morvane
exec build/ui/morvane "$@"
