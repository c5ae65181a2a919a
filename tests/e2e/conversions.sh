#!/usr/bin/env bash
# The five panels of the built program on its own X server, driven with real input: each
# conversion on real files, with the segment choice answered where it comes, checked against
# what objcopy or srec_cat make of the same input; HEX info and ELF info; the overwrite question;
# a stop in a long job; and one failing request per panel with its message box.
# Usage: conversions.sh PROGRAM SCREENSHOT_FOLDER ELF_FIXTURE_FOLDER
MORVANE=$1
SHOTS=$2
ELF_DIR=$(realpath "$3")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

# The inputs and what the peers make of them.
head -c 3000 /dev/urandom >a.bin
head -c 1500 /dev/urandom >b.bin
srec_cat a.bin -binary -offset 0x08000000 b.bin -binary -offset 0x08010000 -o fw.hex -intel
objcopy -I ihex -O binary --gap-fill 0xff fw.hex ref-hex2bin.bin
head -c 65536 /dev/urandom >image.bin
srec_cat image.bin -binary -byte-swap 4 -o ref-swap.bin -binary
cp "$ELF_DIR/flash-le.elf" "$ELF_DIR/ram-le.elf" .
arm-none-eabi-objcopy -O binary flash-le.elf ref-flash.bin
arm-none-eabi-objcopy -O binary --gap-fill 0xff ram-le.elf ref-ram.bin
truncate -s 256M big.bin

start_app "$work"
main=$(wait_window Morvane) || { fail "no main window"; finish; exit 1; }
sleep 0.5

# Waits for a job window, then until check (a command) holds for its output, shows the
# finished window in a screenshot, and presses Close on it (in dialog units:
# finish_job CAPTION TEMPLATE_CX TEMPLATE_CY BUTTON_X BUTTON_Y BUTTON_CX BUTTON_CY SHOT CHECK...).
finish_job() {
    local caption=$1 tcx=$2 tcy=$3 bx=$4 by=$5 bcx=$6 bcy=$7 name=$8 job
    shift 8
    job=$(wait_window "$caption") || { fail "no $caption window"; return; }
    import -silent -window "$job" "$work/running.png" 2>/dev/null
    for _ in $(seq 150); do "$@" 2>/dev/null && break; sleep 0.2; done
    check "$caption: the output equals the peer's" "$@"
    # The completion step runs at a tick of the window's timer after the job's end: wait a while
    # for the window to change from how it looked when it appeared (unless it had already).
    for _ in $(seq 15); do
        import -silent -window "$job" "$work/now.png" 2>/dev/null
        [ "$(compare -metric AE "$work/running.png" "$work/now.png" null: 2>&1)" != 0 ] && break
        sleep 0.1
    done
    sleep 0.3
    shot "$job" "$name"
    click_control "$job" "$bx" "$by" "$bcx" "$bcy" "$tcx" "$tcy"
    check "$caption: Close ends the finished window" wait_no_window "$caption"
    check "$caption: no message follows" no_box
}

# Answers the segment choice with Multiple (65, 66) or All In One (122, 65).
choose() {
    local choice
    choice=$(wait_window "ELF/AXF") || { fail "no segment choice"; return; }
    sleep 0.3
    [ -f "$SHOTS/segment-choice.png" ] || shot "$choice" segment-choice
    if [ "$1" = multiple ]; then
        click_control "$choice" 65 66 50 14 238 85
    else
        click_control "$choice" 122 65 50 14 238 85
    fi
}

same() { cmp -s "$1" "$2"; }
cat_same() { cat "$1" "$2" | cmp -s - "$3"; }
hex_same() { # hex_same HEX OFFSET REFERENCE: the HEX read by srec_cat from OFFSET is REFERENCE
    srec_cat "$1" -intel -offset "-$2" -o back.bin -binary && cmp -s back.bin "$3"
}
hex_image_same() { # the HEX read by objcopy, gaps filled with 0xFF, is REFERENCE
    objcopy -I ihex -O binary --gap-fill 0xff "$1" back.bin && cmp -s back.bin "$2"
}
whole_records() { ! LC_ALL=C grep -avqE $'^:([0-9A-F]{2})+\r$' "$1"; }
field_is() { # field_is X Y: prints the text of the main-window field at X Y
    click_control "$main" "$1" "$2" 141 13 $MAIN_DLU
    field_text
}

# HEX2BIN, the source browsed for: the destination is proposed.
press 221 121 14 13 # browse 1007
sleep 1.5
type_text "$work/fw.hex"
keys Return
sleep 0.5
check_eq "the browsed source fills its field" "$work/fw.hex" "$(field_is 75 121)"
check_eq "and proposes the destination" "$work/fw.bin" "$(field_is 75 137)"
press 243 137 40 13 # Convert 1005
finish_job HEX2BIN 167 55 123 34 37 14 hex2bin-done same fw.bin ref-hex2bin.bin

# HEX info on the same source.
press 243 121 40 13 # Hex Info 1025
report=$(wait_window HEXINFO) || fail "no HEXINFO window"
sleep 1
shot "$report" hex-info
click_control "$report" 146 39 37 14 190 58
check "HEXINFO: Close ends the report" wait_no_window HEXINFO

# BIN2HEX at 0x08000000, the base address typed through the key filter.
set_field 75 175 "0x8000000"
set_field 75 191 image.bin
set_field 75 207 image.hex
press 243 207 40 13 # Convert 1006
finish_job BIN2HEX 167 55 123 34 37 14 bin2hex-done hex_same image.hex 0x08000000 image.bin

# ELF2BIN, Multiple: the two segment files lie end to end in flash, as objcopy places them.
set_field 75 15 flash-le.elf
set_field 75 31 flash.bin
press 243 31 40 13 # Convert 1018
choose multiple
finish_job ELF2BIN 180 55 136 34 37 14 elf2bin-done cat_same flash-0.bin flash-1.bin ref-flash.bin

# ELF info on the same source.
press 243 15 40 13 # Elf Info 1023
report=$(wait_window ELFINFO) || fail "no ELFINFO window"
sleep 1
shot "$report" elf-info
click_control "$report" 184 75 37 14 226 94
check "ELFINFO: Close ends the report" wait_no_window ELFINFO

# ELF2HEX, All In One, of a program that runs where it is loaded.
set_field 75 68 ram-le.elf
set_field 75 84 ram.hex
press 243 84 40 13 # Convert 1021
choose all
finish_job ELF2HEX 180 55 136 34 37 14 elf2hex-done hex_image_same ram.hex ref-ram.bin

# Swap Endiness, then again onto the file it wrote: the overwrite question, answered Yes.
set_field 75 243 image.bin
set_field 75 259 swapped.bin
press 243 259 40 13 # Swap 1037
finish_job "Swap Endiness" 172 55 128 36 40 14 swap-done same swapped.bin ref-swap.bin
cp swapped.bin swapped-before.bin
press 243 259 40 13
check "an existing destination brings the question, No ends the request" answer_box Escape
sleep 1
check "no job window after No" test -z "$(windows_named "Swap Endiness")"
check "the destination is unchanged" cmp -s swapped.bin swapped-before.bin
press 243 259 40 13
check "the question again, Yes goes on" answer_box Return overwrite-question
finish_job "Swap Endiness" 172 55 128 36 40 14 swap-done same swapped.bin ref-swap.bin

# A stop in a long job: the window stays with the stop reported, the records written so far
# stay on disk, each whole, and Close then ends the window.
set_field 75 191 big.bin
set_field 75 207 big.hex
press 243 207 40 13
job=$(wait_window BIN2HEX) || fail "no BIN2HEX window"
for _ in $(seq 100); do test -s big.hex && break; sleep 0.1; done # the job has started
sleep 0.5
click_control "$job" 123 34 37 14 167 55 # Stop
sleep 1
check "the stopped job's window stays" is_viewable "$job"
shot "$job" bin2hex-stopped
check "records were written before the stop" test -s big.hex
check "the stop came before the end" sh -c "! grep -q '^:00000001FF' big.hex"
check "every record on disk is whole" whole_records big.hex
click_control "$job" 123 34 37 14 167 55 # Close
check "Close then ends the stopped window" wait_no_window BIN2HEX
check "no message follows a stop" no_box

# One failing request per panel, each with its message box and nothing written.
set_field 75 15 ""
press 243 31 40 13
check "ELF2BIN without a source: a note" answer_box Return
set_field 75 68 image.bin
set_field 75 84 new.hex
press 243 84 40 13
check "ELF2HEX of a file that is no ELF: an error" answer_box Return message-box
check "and no output" test ! -e new.hex
set_field 75 121 missing.hex
set_field 75 137 new.bin
press 243 137 40 13
check "HEX2BIN of a missing file: an error" answer_box Return
check "and no output" test ! -e new.bin
set_field 75 175 "0x"
set_field 75 207 new.hex
press 243 207 40 13
check "BIN2HEX with a base address without digits: an error" answer_box Return
check "and no output" test ! -e new.hex
cp image.bin image-before.bin
set_field 75 259 ./image.bin
press 243 259 40 13
check "Swap onto its own source in another form: an error" answer_box Return
check "no question follows" no_box
check "the source is untouched" cmp -s image.bin image-before.bin

check "the program still runs" kill -0 "$app"
keys alt+F4
check "Alt+F4 ends the program" wait_exit "$app" 10
finish
