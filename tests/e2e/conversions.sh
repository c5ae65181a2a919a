#!/usr/bin/env bash
# The five panels of the built program on its own X server, driven with real input: each
# conversion on real files, with the segment choice answered where it comes, checked against
# what objcopy or srec_cat make of the same input; HEX info and ELF info; the overwrite question;
# a stop in a long job that leaves last week's output whole; failures over existing outputs that
# leave them byte for byte; and one failing request per panel with its message box.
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
echo "last week's records" >big.hex
cp big.hex big-before.hex
# Last week's image, a HEX file with a bad checksum in its second record, and an ELF file with two
# segments cut short in its second: failures that must leave the old outputs as they were.
head -c 1024 /dev/urandom >old.bin
cp old.bin old-before.bin
printf ':020000040800F2\r\n:0400000001020304F3\r\n:00000001FF\r\n' >bad.hex
head -c $((0x2010)) ram-le.elf >cut.elf # the second segment's 0x17 bytes start at 0x2000
echo "last week's segment 0" >set-0.bin
echo "last week's segment 1" >set-1.bin
cp set-0.bin set-0-before.bin
cp set-1.bin set-1-before.bin

start_app "$work"
main=$(wait_window Morvane) || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

# Waits for a job window, then until check (a command) holds for its output, shows the
# finished window in a screenshot, and presses its button until it closes
# (finish_job CAPTION SHOT CHECK...).
finish_job() {
    local caption=$1 name=$2 job
    shift 2
    job=$(wait_window "$caption") || { fail "no $caption window"; return; }
    import -silent -window "$job" "$work/running.png" 2>/dev/null
    wait_for quietly "$@"
    check "$caption: the output equals the peer's" "$@"
    # The window shows the end at a tick of its timer after the job's end, and only then does its
    # button close it. For the screenshot, wait a little for the window to change from how it
    # looked when it appeared (it may have changed before that picture was taken).
    PATIENCE=3 wait_for window_changed "$job"
    shot "$job" "$name"
    check "$caption: its button ends the finished window" close_window "$job"
    check "$caption: no message follows" no_box
}
quietly() { "$@" 2>/dev/null; }

# The status line of the BIN2HEX window $1 (31, 10, 135, 8 of its 167 x 55 dialog units), as a
# picture in file $2; status_changed WINDOW: it differs from $work/status-running.png.
status_line() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -silent -window "$1" \
        -crop "$((135 * WIDTH / 167))x$((8 * HEIGHT / 55))+$((31 * WIDTH / 167))+$((10 * HEIGHT / 55))" \
        +repage "$2" 2>/dev/null
}
status_changed() {
    status_line "$1" "$work/status-now.png" &&
        [ "$(compare -metric AE "$work/status-running.png" "$work/status-now.png" null: 2>&1)" != 0 ]
}
window_changed() { # window_changed WINDOW: differs from $work/running.png
    import -silent -window "$1" "$work/now.png" 2>/dev/null &&
        [ "$(compare -metric AE "$work/running.png" "$work/now.png" null: 2>&1)" != 0 ]
}

# Answers the segment choice with Multiple (65, 66) or All In One (122, 65).
choose() {
    local choice
    choice=$(wait_window "ELF/AXF") || { fail "no segment choice"; return; }
    wait_active "$choice" || fail "the segment choice is not active"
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
check_field_at() { # check_field_at DESCRIPTION X Y EXPECTED: the main-window field at X Y
    click_control "$main" "$2" "$3" 141 13 $MAIN_DLU
    check_field "$1" "$4"
}

# Shows a report window in a screenshot once it has changed from how it first looked (the report
# replaces the status line), then presses its button until it closes: report WINDOW SHOT
report() {
    import -silent -window "$1" "$work/running.png" 2>/dev/null
    PATIENCE=3 wait_for window_changed "$1"
    shot "$1" "$2"
    check "$(xdotool getwindowname "$1"): its button ends the report" close_window "$1"
}

# HEX2BIN, the source browsed for: the destination is proposed.
press 221 121 14 13 # browse 1007
browse=$(wait_window Open) || fail "no file dialog"
wait_active "$browse" || fail "the file dialog is not active"
type_text "$work/fw.hex"
keys Return
check "the file dialog closes" wait_no_window Open
check_field_at "the browsed source fills its field" 75 121 "$work/fw.hex"
check_field_at "and proposes the destination" 75 137 "$work/fw.bin"
press 243 137 40 13 # Convert 1005
finish_job HEX2BIN hex2bin-done same fw.bin ref-hex2bin.bin

# HEX info on the same source.
press 243 121 40 13 # Hex Info 1025
report_window=$(wait_window HEXINFO) && report "$report_window" hex-info || fail "no HEXINFO window"

# BIN2HEX at 0x08000000, the base address typed through the key filter.
set_field 75 175 "0x8000000"
set_field 75 191 image.bin
set_field 75 207 image.hex
press 243 207 40 13 # Convert 1006
finish_job BIN2HEX bin2hex-done hex_same image.hex 0x08000000 image.bin

# ELF2BIN, Multiple: the two segment files lie end to end in flash, as objcopy places them.
set_field 75 15 flash-le.elf
set_field 75 31 flash.bin
press 243 31 40 13 # Convert 1018
choose multiple
finish_job ELF2BIN elf2bin-done cat_same flash-0.bin flash-1.bin ref-flash.bin

# ELF info on the same source.
press 243 15 40 13 # Elf Info 1023
report_window=$(wait_window ELFINFO) && report "$report_window" elf-info || fail "no ELFINFO window"

# ELF2HEX, All In One, of a program that runs where it is loaded.
set_field 75 68 ram-le.elf
set_field 75 84 ram.hex
press 243 84 40 13 # Convert 1021
choose all
finish_job ELF2HEX elf2hex-done hex_image_same ram.hex ref-ram.bin

# Swap Endiness, then again onto the file it wrote: the overwrite question, answered Yes.
set_field 75 243 image.bin
set_field 75 259 swapped.bin
press 243 259 40 13 # Swap 1037
finish_job "Swap Endiness" swap-done same swapped.bin ref-swap.bin
cp swapped.bin swapped-before.bin
press 243 259 40 13
check "an existing destination brings the question, No ends the request" answer_box Escape
check_field_at "the main window takes keys again" 75 259 swapped.bin
check "no job window after No" test -z "$(windows_named "Swap Endiness")"
check "the destination is unchanged" cmp -s swapped.bin swapped-before.bin
press 243 259 40 13
check "the question again, Yes goes on" answer_box Return overwrite-question
finish_job "Swap Endiness" swap-done same swapped.bin ref-swap.bin

# A stop in a long job over last week's output: the window stays with the stop reported, the
# old output stays byte for byte with no temporary file beside it, and Close then ends the
# window.
temporary_files() { find . -maxdepth 1 -name '.*' ! -name . | grep -q .; }
temporary_grown() { find . -maxdepth 1 -name ".$1.*" -size +0 | grep -q .; }
set_field 75 191 big.bin
set_field 75 207 big.hex
press 243 207 40 13
check "the question, Yes goes on" answer_box Return
job=$(wait_window BIN2HEX) || fail "no BIN2HEX window"
check "the job has started" wait_for temporary_grown big.hex
# The job runs for minutes: its status line reads as it does while running until the window
# shows the stop, and only then does the button close the window.
status_line "$job" "$work/status-running.png"
click_control "$job" 123 34 37 14 167 55 # Stop
check "the window shows the stop" wait_for status_changed "$job"
check "the stopped job's window stays" is_viewable "$job"
shot "$job" bin2hex-stopped
click_control "$job" 123 34 37 14 167 55 # Close
check "Close then ends the stopped window" wait_no_window BIN2HEX
check "no message follows a stop" no_box
check "the stop leaves last week's output byte for byte" cmp -s big.hex big-before.hex
check "and no temporary file" eval '! temporary_files'

# HEX2BIN of a HEX file with a bad checksum over last week's image, the question answered Yes:
# the message, and the image byte for byte.
set_field 75 121 bad.hex
set_field 75 137 old.bin
press 243 137 40 13
check "HEX2BIN over an existing image: the question, Yes goes on" answer_box Return
check "the bad HEX file: the message" answer_box Return hex2bin-failed
check "the failure leaves last week's image byte for byte" cmp -s old.bin old-before.bin
check "and no temporary file" eval '! temporary_files'

# ELF2BIN in Multiple mode over last week's set, from a file cut short in its second segment:
# the old set stays whole, neither file replaced.
set_field 75 15 cut.elf
set_field 75 31 set.bin
press 243 31 40 13
check "ELF2BIN over an existing set: the question, Yes goes on" answer_box Return
choose multiple
check "the cut file: the message" answer_box Return
check "the old set stays: segment 0" cmp -s set-0.bin set-0-before.bin
check "the old set stays: segment 1" cmp -s set-1.bin set-1-before.bin
check "and no temporary file" eval '! temporary_files'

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
check "Alt+F4 ends the program" wait_exit "$app"
finish
