#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 60 seconds, every target)
# Findings are written to build-fuzz/findings/; the script fails if any target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_hex_scan fuzz_hex2bin fuzz_elf_segments fuzz_elf2bin fuzz_elf2hex)

cmake -S . -B build-fuzz -G Ninja -DMORVANE_GUI=OFF -DMORVANE_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANE_SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined" >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p build-fuzz/findings
status=0
for target in "${targets[@]}"; do
  case $target in
    fuzz_hex*) seeds=tests/fuzz/seeds/hex ;;
    *) seeds=tests/fuzz/seeds/elf ;;
  esac
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  if ! build-fuzz/tests/fuzz/$target "$corpus" "$seeds" -max_total_time="$seconds" \
      -max_len=16384 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" 2>"build-fuzz/$target.log"; then
    status=1
    tail -n 40 "build-fuzz/$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/$target.log" || true
done
exit $status
