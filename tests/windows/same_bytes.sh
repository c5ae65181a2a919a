#!/usr/bin/env bash
# The Windows build writes the Linux build's bytes: every output format of every conversion on
# the toolchain fixtures, by morvane-cli.exe under wine64 and by the Linux morvane-cli, compared
# byte for byte; then paths a Windows user types (a drive letter, backslashes, spaces, names
# outside ASCII, IN@ADDR with such a path) give the same bytes too.
#   same_bytes.sh WINE-COMMAND... -- MORVANE-CLI.EXE LINUX-MORVANE-CLI FIXTURES
# Exits 77 (skipped) when the Linux morvane-cli has not been built.
set -euo pipefail

wine=()
while [ "$1" != "--" ]; do wine+=("$1"); shift; done
shift
exe=$1 linux=$2 fixtures=$3
[ -x "$linux" ] || { echo "no Linux morvane-cli at $linux: build it first"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/win" "$work/lin"
cp "$fixtures"/* "$work/win/"
cp "$fixtures"/* "$work/lin/"
failures=0

# run NAME ARGUMENTS...: the same command in both folders; the outputs and exit status compared.
run() {
  local name=$1; shift
  local status_win=0 status_lin=0
  (cd "$work/win" && "${wine[@]}" "$exe" -q "$@" > /dev/null 2>&1) || status_win=$?
  (cd "$work/lin" && "$linux" -q "$@" > /dev/null 2>&1) || status_lin=$?
  if [ "$status_win" != "$status_lin" ]; then
    echo "FAIL $name: exit status $status_win on Windows, $status_lin on Linux"
    failures=$((failures + 1))
  fi
}

elfs=(gcc.elf iar.out keil.out mcuxpresso.axf)
for elf in "${elfs[@]}"; do
  for placement in "" --load-address; do
    tag=${elf%.*}${placement:+-load}
    run "$elf elf2bin" elf2bin "$elf" "$tag.bin" --all-in-one $placement
    run "$elf elf2hex" elf2hex "$elf" "$tag.hex" --all-in-one $placement
    run "$elf elf2hex multiple" elf2hex "$elf" "$tag-m.hex" --multiple $placement
    run "$elf elf2bin multiple" elf2bin "$elf" "$tag-m.bin" --multiple $placement
  done
  base=${elf%.*}
  run "$elf convert hex" convert "$elf" "$base-c.hex"
  run "$elf convert srec" convert "$elf" "$base-c.s19"
  run "$elf convert bin" convert "$elf" "$base-c.bin"
  run "$elf info" info "$elf" --json
done
run "bin2hex" bin2hex gcc.bin gcc-b.hex --base 0x08000000
run "hex2bin" hex2bin gcc-b.hex gcc-b.bin
run "swap" swap gcc.bin gcc-swapped.bin
run "srec to hex" convert mcuxpresso.s19 mcuxpresso-s.hex
run "merge" merge merged.hex gcc.bin@0x08000000 keil.bin@0x08100000

# Windows paths: given to the Windows build as a Windows user types them, to the Linux build as
# the same files' POSIX names.
mkdir -p "$work/win/fw folder/Prüfstand ümlaut" "$work/lin/fw folder/Prüfstand ümlaut"
cp "$fixtures/gcc.elf" "$work/win/fw folder/Prüfstand ümlaut/gcc é.elf"
cp "$fixtures/gcc.elf" "$work/lin/fw folder/Prüfstand ümlaut/gcc é.elf"
drive=$(cd "$work/win" && "${wine[@]}" winepath -w . 2> /dev/null | tr -d '\r')
# paths WINDOWS-FOLDER POSIX-FOLDER NAME ARGUMENTS...: @P in the arguments is the folder, @S a
# separator (a backslash on Windows).
paths() {
  local winpath=$1 linpath=$2 name=$3; shift 3
  local status_win=0 status_lin=0 win=() lin=() a
  for a in "$@"; do
    a=${a//@P/$winpath}; win+=("${a//@S/\\}")
  done
  for a in "$@"; do
    a=${a//@P/$linpath}; lin+=("${a//@S//}")
  done
  (cd "$work/win" && "${wine[@]}" "$exe" -q "${win[@]}" > /dev/null 2>&1) || status_win=$?
  (cd "$work/lin" && "$linux" -q "${lin[@]}" > /dev/null 2>&1) || status_lin=$?
  if [ "$status_win" != 0 ] || [ "$status_lin" != 0 ]; then
    echo "FAIL $name: exit status $status_win on Windows, $status_lin on Linux"
    failures=$((failures + 1))
  fi
}
folder="fw folder@SPrüfstand ümlaut"
paths "$drive" "$work/lin" "drive letter, spaces and non-ASCII names" \
  elf2hex "@P@S$folder@Sgcc é.elf" "@P@S$folder@Sout ö.hex" --all-in-one
paths "$drive" "$work/lin" "a relative path with spaces and non-ASCII names" \
  convert "$folder@Sgcc é.elf" "$folder@Sconv ö.s19"
paths "$drive" "$work/lin" "IN@ADDR with a drive letter" \
  convert "@P@Sgcc.bin@0x08000000" "@P@Splaced.hex"

# Every file either side wrote, compared (the POSIX side names '\\' paths literally, so only
# the names both wrote are compared; a name only one side has is a failure).
cd "$work"
while IFS= read -r -d '' file; do
  other=lin/${file#win/}
  if [ ! -e "$other" ]; then
    echo "FAIL only on Windows: ${file#win/}"; failures=$((failures + 1))
  elif ! cmp -s "$file" "$other"; then
    echo "FAIL different bytes: ${file#win/}"; failures=$((failures + 1))
  fi
done < <(find win -type f -print0)
count=$(find win -type f | wc -l)
echo "$count files compared, $failures failures"
[ "$failures" -eq 0 ]
