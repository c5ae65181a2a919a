#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, LeakSanitizer, UndefinedBehavior-
# Sanitizer, the engine instrumented for coverage) and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 60 seconds, every target in turn)
# Seeds: tests/fuzz/seeds/{hex,hexword,srec,uf2,titxt,elf,pipeline,written} and the bad-input corpus
# tests/data/bad/{hex,elf}. The corpus grown by earlier runs is kept in build-fuzz/corpus/TARGET,
# logs in build-fuzz/logs, findings (the inputs that failed) in build-fuzz/findings.
# Exit status: 0 when no target found anything, 1 when a target found a crash, a leak, a failed
# check, a hang or a memory blow-up, 2 when the targets could not be built or run.
# Several copies may run at once (one per target); they take turns building.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
all=(fuzz_hex_scan fuzz_hex2bin fuzz_hex_image fuzz_srec_image fuzz_uf2_image fuzz_titxt_image
     fuzz_elf_segments fuzz_elf_image fuzz_elf2bin fuzz_elf2hex fuzz_pipeline
     fuzz_written_formats fuzz_hex_word_image)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $target "* ]] || { echo "fuzz: unknown target $target" >&2; exit 2; }
done

build=build-fuzz # the preset "fuzz" builds here
mkdir -p "$build/logs" "$build/findings"
# The preset gives the engine the coverage hooks the fuzzer steers by (-fsanitize=fuzzer-no-link).
if ! flock "$build/.build-lock" bash -c '
    cmake --preset fuzz >/dev/null &&
    cmake --build --preset fuzz --target "${@}" >"$0/logs/build.log" 2>&1' "$build" "${targets[@]}"; then
  tail -n 30 "$build/logs/build.log" >&2
  echo "fuzz: the targets could not be built" >&2
  exit 2
fi

# The ELF and pipeline targets write their files in a private folder under TMPDIR; memory is
# faster than disk.
[ -w /dev/shm ] && export TMPDIR=/dev/shm

status=0
summary=()
for target in "${targets[@]}"; do
  case $target in
    fuzz_hex_word*) kind=hexword ;;
    fuzz_hex*) kind=hex ;;
    fuzz_srec*) kind=srec ;;
    fuzz_uf2*) kind=uf2 ;;
    fuzz_titxt*) kind=titxt ;;
    fuzz_pipeline) kind=pipeline ;;
    fuzz_written_formats) kind=written ;;
    *) kind=elf ;;
  esac
  seeds=(tests/fuzz/seeds/$kind)
  [ -d tests/data/bad/$kind ] && seeds+=(tests/data/bad/$kind)
  dict=()
  [ -f tests/fuzz/$kind.dict ] && dict=(-dict=tests/fuzz/$kind.dict)
  corpus=$build/corpus/$target
  log=$build/logs/$target.$(date +%Y%m%d-%H%M%S).log
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s, log $log"
  # -timeout: one input running a minute is a hang. The outer timeout only guards against a
  # fuzzer that does not stop by itself.
  set +e
  timeout -k 30 $((seconds + 600)) "$build/tests/fuzz/$target" "$corpus" "${seeds[@]}" \
    -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=16384 \
    "${dict[@]}" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(awk '/^stat::number_of_executed_units/ { print $2 }' "$log")
  speed=$(awk '/^stat::average_exec_per_sec/ { print $2 }' "$log")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1 || true)
  artifact=$(grep -oE "Test unit written to [^ ]+" "$log" | tail -n 1 | cut -d' ' -f5 || true)
  if [ $rc -eq 0 ]; then
    result=ok
  elif [ -n "$artifact" ]; then
    result="FINDING $artifact"
    status=1
    echo "-- $target found a problem; reproduce with: $build/tests/fuzz/$target $artifact"
    grep -E 'ERROR|SUMMARY|fuzz check failed|runtime error' "$log" | head -n 5 || true
  elif [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    result="FINDING: did not stop within its time"
    status=1
  else
    result="ERROR: exit status $rc"
    [ $status -eq 1 ] || status=2
    tail -n 20 "$log"
  fi
  summary+=("$(printf '%-18s %6ss %12s runs %8s/s  %-32s %s' "$target" "$seconds" \
    "${runs:-?}" "${speed:-?}" "${cov:-cov: ?}" "$result")")
done

echo "== fuzz summary"
printf '%s\n' "${summary[@]}"
exit $status
