#!/usr/bin/env bash
# Times Morvane's engine (through morvane-cli) against objcopy and srec_cat on a
# 16 MiB random image, the commands of one section taking turns in every round. Prints median
# times, the ratio of ours to each peer, peak memory, and the write system calls of BIN to HEX.
#   bench/bench.sh [SECTION...]      the sections of SECTIONS by default
# Environment: ROUNDS (7), MORVANE_BENCH_BUILD (build-bench, a Release build of morvane-cli).
# A section is a function section_NAME that calls compare (and may print more); list its NAME
# in SECTIONS. The 16 MiB image img.bin and its HEX img.hex at BASE are in the working folder.
set -euo pipefail

SECTIONS=(hex2bin bin2hex elf2bin elf2hex swap image image_app image_ranges image_large limits)

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVANE_BENCH_BUILD:-$ROOT/build-bench}
ROUNDS=${ROUNDS:-7}
RUN=$BUILD/cli/morvane-cli
IMAGE_SIZE=$((16 * 1024 * 1024))
BASE=0x08000000

for tool in objcopy srec_cat strace /usr/bin/time arm-none-eabi-objcopy arm-none-eabi-ld; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing" >&2; exit 1; }
done

(cd "$ROOT" && cmake --preset bench -B "$BUILD" >/dev/null)
cmake --build "$BUILD" --target morvane-cli morvane-image-load -j2 >/dev/null
LOAD=$BUILD/bench/morvane-image-load

WORK=$(mktemp -d "${TMPDIR:-/tmp}/morvane-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

head -c "$IMAGE_SIZE" /dev/urandom >img.bin
"$RUN" bin2hex img.bin img.hex --base "$BASE"

# calc FORMAT EXPRESSION: arithmetic through awk.
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
maximum() { sort -n | tail -1; }

# compare TITLE LABEL COMMAND [LABEL COMMAND]...
# The first command is ours, the others are its peers. Each round runs every command once, in
# turn, so that a busy machine slows all of them alike.
compare() {
    local title=$1 labels=() commands=() round i start end
    shift
    while [ $# -gt 0 ]; do labels+=("$1"); commands+=("$2"); shift 2; done
    rm -f t.* m.*
    for ((round = 0; round < ROUNDS; round++)); do
        for i in "${!commands[@]}"; do
            start=$(date +%s%N)
            /usr/bin/time -f %M -o mem.out bash -c "${commands[$i]}"
            end=$(date +%s%N)
            echo $(((end - start) / 1000)) >>"t.$i"
            cat mem.out >>"m.$i"
        done
    done
    local ours
    ours=$(median <t.0)
    printf '\n%s (%d rounds, median)\n' "$title" "$ROUNDS"
    printf '  %-34s %10s %14s %12s\n' command "time (ms)" "ours / this" "peak (MiB)"
    for i in "${!commands[@]}"; do
        local time memory
        time=$(median <"t.$i")
        memory=$(maximum <"m.$i")
        printf '  %-34s %10s %14s %12s\n' "${labels[$i]}" "$(calc %.1f "$time / 1000")" \
            "$(calc %.2f "$ours / $time")" "$(calc %.1f "$memory / 1024")"
    done
}

# peak_kib COMMAND: the peak resident memory of one run, in KiB.
peak_kib() {
    /usr/bin/time -f %M -o mem.out bash -c "$1"
    cat mem.out
}

section_hex2bin() {
    compare "HEX to BIN, 16 MiB image at $BASE" \
        "morvane-cli hex2bin" "'$RUN' -q hex2bin img.hex ours.bin" \
        "objcopy -I ihex -O binary" "objcopy -I ihex -O binary img.hex objcopy.bin" \
        "srec_cat -intel -o -binary" "srec_cat img.hex -intel -offset -$BASE -o srec.bin -binary"
    cmp -s ours.bin img.bin && cmp -s objcopy.bin img.bin && cmp -s srec.bin img.bin ||
        { echo "bench: the HEX to BIN outputs differ" >&2; exit 1; }
    local peak
    peak=$(peak_kib "'$RUN' -q hex2bin img.hex ours.bin")
    printf '  peak memory of ours: %s MiB; image + 8 MiB = %s MiB\n' \
        "$(calc %.1f "$peak / 1024")" "$(calc %.1f "$IMAGE_SIZE / 1048576 + 8")"
}

section_bin2hex() {
    compare "BIN to HEX, 16 MiB image at $BASE" \
        "morvane-cli bin2hex" "'$RUN' -q bin2hex img.bin ours.hex --base $BASE" \
        "objcopy -I binary -O ihex" \
        "objcopy -I binary -O ihex --change-addresses $BASE img.bin objcopy.hex" \
        "srec_cat -binary -o -intel (16 B)" \
        "srec_cat img.bin -binary -offset $BASE -o srec.hex -intel -output_block_size=16"
    objcopy -I ihex -O binary ours.hex back.bin && cmp -s back.bin img.bin ||
        { echo "bench: objcopy does not read back the image from our HEX" >&2; exit 1; }
    head -c 1048576 img.bin >small.bin
    printf '  peak memory of ours: %s MiB on 16 MiB, %s MiB on 1 MiB\n' \
        "$(calc %.1f "$(peak_kib "'$RUN' -q bin2hex img.bin ours.hex --base $BASE") / 1024")" \
        "$(calc %.1f "$(peak_kib "'$RUN' -q bin2hex small.bin small.hex --base $BASE") / 1024")"
    strace -f -c -e trace=write -o strace.out "$RUN" -q bin2hex small.bin small.hex --base "$BASE"
    local writes records
    writes=$(awk '$NF == "write" { print $4 }' strace.out)
    records=$(wc -l <small.hex)
    printf '  strace -c -e trace=write, 1 MiB image: %s write calls for %s records\n' \
        "$writes" "$records"
    sed 's/^/    /' strace.out
}

# elf_of IMAGE ELF: an ELF/AXF file whose one segment is IMAGE, at BASE.
elf_of() { arm-none-eabi-ld -b binary --section-start=.data="$BASE" -e 0 -o "$2" "$1"; }

# peaks LABEL COMMAND [LABEL COMMAND]...: the peak memory of one run of each of ours.
peaks() {
    local line="  peak memory of ours:"
    while [ $# -gt 0 ]; do
        line+=" $(calc %.1f "$(peak_kib "$2") / 1024") MiB $1;"
        shift 2
    done
    echo "${line%;}"
}

section_elf2bin() {
    elf_of img.bin img.elf
    head -c 1048576 img.bin >low.bin
    cp low.bin high.bin
    elf_of low.bin small.elf
    # Two 1 MiB segments 127 MiB apart: a merged image of 128 MiB, almost all gap.
    for part in low high; do
        arm-none-eabi-objcopy -I binary -O elf32-littlearm -B arm \
            --rename-section .data=.$part $part.bin $part.o
    done
    printf 'SECTIONS\n{\n  .low 0x08000000 : { *(.low) }\n  .high 0x0FF00000 : { *(.high) }\n}\n' \
        >gap.ld
    arm-none-eabi-ld -T gap.ld -e 0 -o gap.elf low.o high.o
    compare "ELF to BIN, one 16 MiB segment at $BASE" \
        "morvane-cli elf2bin" "'$RUN' -q elf2bin img.elf ours.bin" \
        "arm-none-eabi-objcopy -O binary" "arm-none-eabi-objcopy -O binary img.elf objcopy.bin"
    cmp -s ours.bin img.bin && cmp -s objcopy.bin img.bin ||
        { echo "bench: the ELF to BIN outputs differ" >&2; exit 1; }
    peaks "on 16 MiB" "'$RUN' -q elf2bin img.elf ours.bin" \
        "on 1 MiB" "'$RUN' -q elf2bin small.elf small.bin"
    compare "ELF to BIN All In One, two 1 MiB segments 127 MiB apart" \
        "morvane-cli elf2bin --all-in-one" "'$RUN' -q elf2bin gap.elf ours-gap.bin --all-in-one" \
        "objcopy -O binary --gap-fill 0xff" \
        "arm-none-eabi-objcopy -O binary --gap-fill 0xff gap.elf objcopy-gap.bin"
    cmp -s ours-gap.bin objcopy-gap.bin ||
        { echo "bench: the merged ELF to BIN outputs differ" >&2; exit 1; }
    rm -f ours-gap.bin objcopy-gap.bin
}

section_elf2hex() {
    [ -f img.elf ] || elf_of img.bin img.elf
    [ -f small.elf ] || { head -c 1048576 img.bin >low.bin && elf_of low.bin small.elf; }
    compare "ELF to HEX, one 16 MiB segment at $BASE" \
        "morvane-cli elf2hex" "'$RUN' -q elf2hex img.elf ours.hex" \
        "arm-none-eabi-objcopy -O ihex" "arm-none-eabi-objcopy -O ihex img.elf objcopy.hex"
    objcopy -I ihex -O binary ours.hex back.bin && cmp -s back.bin img.bin ||
        { echo "bench: objcopy does not read back the image from our HEX" >&2; exit 1; }
    peaks "on 16 MiB" "'$RUN' -q elf2hex img.elf ours.hex" \
        "on 1 MiB" "'$RUN' -q elf2hex small.elf small.hex"
}

section_swap() {
    head -c 1048576 img.bin >small.bin
    compare "Swap of 4-byte units, 16 MiB image" \
        "morvane-cli swap" "'$RUN' -q swap img.bin ours.swp" \
        "srec_cat -byte-swap 4" "srec_cat img.bin -binary -byte-swap 4 -o srec.swp -binary"
    cmp -s ours.swp srec.swp || { echo "bench: the swapped images differ" >&2; exit 1; }
    peaks "on 16 MiB" "'$RUN' -q swap img.bin ours.swp" "on 1 MiB" "'$RUN' -q swap small.bin small.swp"
}

# run_measured COMMAND: runs one command, keeps its exit status in $status, its wall time in
# $seconds and its peak resident memory in $peak (KiB).
run_measured() {
    local start end
    start=$(date +%s%N)
    status=0
    /usr/bin/time -f %M -o mem.out bash -c "$1" 2>/dev/null || status=$?
    end=$(date +%s%N)
    seconds=$(calc %.2f "($end - $start) / 1e9")
    peak=$(tail -n 1 mem.out)
}

# limit_row LABEL COMMAND STATUS SIZE BUDGET_KIB: runs COMMAND, which must exit with STATUS and
# leave out.bin of SIZE bytes (no out.bin with SIZE -) within BUDGET_KIB of memory.
limit_row() {
    local label=$1 command=$2 expected=$3 size=$4 budget=$5 verdict=ok actual=-
    rm -f out.bin
    run_measured "$command"
    [ -e out.bin ] && actual=$(stat -c %s out.bin)
    [ "$status" -eq "$expected" ] && [ "$actual" = "$size" ] ||
        verdict="WRONG: exit status $status, out.bin size $actual"
    [ "$peak" -le "$budget" ] || verdict="OVER BUDGET"
    printf '  %-44s %8s %10s %12s  %s\n' "$label" "$seconds" "$(calc %.1f "$peak / 1024")" \
        "$(calc %.1f "$budget / 1024")" "$verdict"
    rm -f out.bin
    [ "$verdict" = ok ] || limits_failed=1
}

# The 128 MiB limits of HEX to BIN (the image is held in memory: image + 8 MiB at most) and of
# ELF to BIN All In One (written as it goes: 8 MiB at most), at the limit and one byte over.
# convert and merge over the memory image: HEX to S-records and a bootloader + application merge
# with a CRC against srec_cat, HEX to BIN against objcopy, and the merge's peak memory.
section_image() {
    local half=$((IMAGE_SIZE / 2)) second end
    second=$(printf '0x%08X' $((BASE + half)))
    end=$(printf '0x%08X' $((BASE + IMAGE_SIZE)))
    head -c "$half" img.bin >a.bin
    tail -c "$half" img.bin >b.bin
    compare "convert HEX to S-records, 16 MiB image at $BASE" \
        "morvane-cli convert" "'$RUN' -q convert img.hex ours.s37" \
        "srec_cat -intel -o -motorola" \
        "srec_cat img.hex -intel -o srec.s37 -motorola -header '' -address-length=4"
    cmp -s ours.s37 srec.s37 || { echo "bench: the S-record outputs differ" >&2; exit 1; }
    local merge="'$RUN' -q merge ours.bin a.bin@$BASE b.bin@$second --checksum crc32:$BASE-$end@$end"
    compare "merge of two 8 MiB parts and a CRC-32, to BIN" \
        "morvane-cli merge --checksum" "$merge" \
        "srec_cat ... -crc32-l-e" \
        "srec_cat '(' '(' a.bin -binary -offset $BASE b.bin -binary -offset $second ')' -crc32-l-e $end ')' -offset -$BASE -o srec.bin -binary"
    cmp -s ours.bin srec.bin || { echo "bench: the merged images differ" >&2; exit 1; }
    compare "convert HEX to BIN, 16 MiB image at $BASE" \
        "morvane-cli convert" "'$RUN' -q convert img.hex ours.bin" \
        "objcopy -I ihex -O binary" "objcopy -I ihex -O binary img.hex objcopy.bin"
    cmp -s ours.bin img.bin && cmp -s objcopy.bin img.bin ||
        { echo "bench: the HEX to BIN outputs differ" >&2; exit 1; }
    printf '  peak memory of the merge: %s MiB; twice the image = %s MiB\n' \
        "$(calc %.1f "$(peak_kib "$merge") / 1024")" "$(calc %.1f "2 * $IMAGE_SIZE / 1048576")"
}

# Morvane Image's models (inputs table, hex view, map) loading the 16 MiB HEX, against
# morvane-cli info reading it; the goal is within 1.5 times its time and under twice the image.
section_image_app() {
    compare "Morvane Image loads a 16 MiB HEX (table, hex view, map)" \
        "morvane-image-load" "'$LOAD' img.hex >/dev/null" \
        "morvane-cli info" "'$RUN' info img.hex >/dev/null"
    printf '  peak memory of the load: %s MiB; twice the image = %s MiB\n' \
        "$(calc %.1f "$(peak_kib "'$LOAD' img.hex >/dev/null") / 1024")" \
        "$(calc %.1f "2 * $IMAGE_SIZE / 1048576")"
}

# Morvane Image's models loading a HEX of a million one-byte ranges (every other address from 0),
# against morvane-cli converting it to BIN: the window's lists and map hold every range, and the
# load stays within a few times the conversion.
section_image_ranges() {
    awk 'BEGIN {
        last = -1
        for (i = 0; i < 1000000; i++) {
            a = 2 * i; up = int(a / 65536); lo = a % 65536; b = i % 256
            if (up != last) {
                last = up; s = 6 + int(up / 256) + up % 256
                printf ":02000004%04X%02X\n", up, (256 - s % 256) % 256
            }
            s = 1 + int(lo / 256) + lo % 256 + b
            printf ":01%04X00%02X%02X\n", lo, b, (256 - s % 256) % 256
        }
        print ":00000001FF"
    }' >ranges.hex
    compare "Morvane Image loads a million one-byte ranges (table, hex view, map and its list)" \
        "morvane-image-load" "'$LOAD' ranges.hex >/dev/null" \
        "morvane-cli convert to BIN" "'$RUN' -q convert ranges.hex ranges.bin"
}

# Morvane Image at the 128 MiB limit: its models loading a 128 MiB HEX against morvane-cli info,
# and two 128 MiB HEX images 4 KiB apart in one byte compared by morvane-cli, srec_cmp and the
# window's compare (through the loader).
section_image_large() {
    local size=$((128 * 1024 * 1024))
    head -c "$size" /dev/urandom >big.bin
    cp big.bin other.bin
    printf '\x5A' | dd of=other.bin bs=1 seek=4096 conv=notrunc status=none
    "$RUN" bin2hex big.bin big.hex --base "$BASE"
    "$RUN" bin2hex other.bin other.hex --base "$BASE"
    rm big.bin other.bin
    compare "Morvane Image loads a 128 MiB HEX (table, hex view, map)" \
        "morvane-image-load" "'$LOAD' big.hex >/dev/null" \
        "morvane-cli info" "'$RUN' info big.hex >/dev/null"
    # compare and srec_cmp exit 1 for images that differ.
    compare "two 128 MiB HEX images compared" \
        "morvane-image-load --compare" "'$LOAD' big.hex --compare other.hex >/dev/null" \
        "morvane-cli compare" "'$RUN' compare big.hex other.hex >/dev/null || true" \
        "srec_cmp" "srec_cmp big.hex -intel other.hex -intel >/dev/null 2>&1 || true"
    rm big.hex other.hex
}

section_limits() {
    local limit=$((128 * 1024 * 1024)) top
    printf '\001' >one.bin
    # HEX files with one byte at BASE and one byte at the top of a 128 MiB image, or one above.
    for top in $((BASE + limit - 1)) $((BASE + limit)); do
        "$RUN" bin2hex one.bin low.hex --base "$BASE"
        "$RUN" bin2hex one.bin high.hex --base "$(printf '0x%X' "$top")"
        { grep -v '^:00000001FF' low.hex; cat high.hex; } >"limit-$top.hex"
    done
    # ELF files with the same two bytes as two segments (objcopy names symbols after the file).
    for part in low high; do
        cp one.bin "one-$part.bin"
        arm-none-eabi-objcopy -I binary -O elf32-littlearm -B arm \
            --rename-section .data=.$part "one-$part.bin" "one-$part.o"
    done
    for top in $((BASE + limit - 1)) $((BASE + limit)); do
        printf 'SECTIONS\n{\n  .low %s : { *(.low) }\n  .high %s : { *(.high) }\n}\n' \
            "$BASE" "$(printf '0x%X' "$top")" >limit.ld
        arm-none-eabi-ld -T limit.ld -e 0 -o "limit-$top.elf" one-low.o one-high.o
    done
    local at=$((BASE + limit - 1)) over=$((BASE + limit)) mib=1024 limits_failed=0
    printf '\nLimits: images of 128 MiB (peak resident memory by /usr/bin/time)\n'
    printf '  %-44s %8s %10s %12s\n' command "time (s)" "peak (MiB)" "budget (MiB)"
    limit_row "hex2bin, image of exactly 128 MiB" "'$RUN' -q hex2bin limit-$at.hex out.bin" \
        0 "$limit" $((limit / 1024 + 8 * mib))
    limit_row "hex2bin, one byte over (refused)" "'$RUN' -q hex2bin limit-$over.hex out.bin" \
        1 - $((8 * mib))
    limit_row "elf2bin All In One, exactly 128 MiB" "'$RUN' -q elf2bin limit-$at.elf out.bin --all-in-one" \
        0 "$limit" $((8 * mib))
    limit_row "elf2bin All In One, one byte over (refused)" \
        "'$RUN' -q elf2bin limit-$over.elf out.bin --all-in-one" 1 - $((8 * mib))
    [ $limits_failed -eq 0 ] || { echo "bench: a limit run failed or used too much memory" >&2; exit 1; }
}

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=("${SECTIONS[@]}")
echo "Morvane engine bench: $(nproc) cores, objcopy $(objcopy --version | head -1 | awk '{print $NF}'), $(srec_cat -version | head -1)"
for section in "${sections[@]}"; do
    "section_$section"
done
