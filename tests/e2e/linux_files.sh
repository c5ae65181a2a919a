#!/usr/bin/env bash
# The built program on its own X server, driven with real input, with the files of a Linux
# desktop: a folder as source leaves the destination whole, a FIFO without a writer as source or
# destination brings its message and the window keeps answering, names that differ only in case
# are two files, and a file dropped from a drag source speaking XDND fills the field it lands on.
# Usage: linux_files.sh PROGRAM SCREENSHOT_FOLDER XDND_DROP
MORVANE=$1
SHOTS=$2
XDND_DROP=$(realpath "$3")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

head -c 4096 /dev/urandom >keep.bin
cp keep.bin keep-before.bin
mkdir folder
mkfifo pipe
head -c 65536 /dev/urandom >fw.bin
srec_cat fw.bin -binary -byte-swap 4 -o ref-swap.bin -binary
mkdir "a b"
printf ':00000001FF\r\n' >"a b/fw 1.hex"

start_app "$work"
main=$(wait_window Morvane) || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

# Answers the message boxes that come one after the other over the main window with the keys
# given, in order; fails when one does not come or a box stays. The next box may come before the
# list of windows shows none, so each box is followed until it has gone itself.
answer_boxes() {
    local key box
    for key in "$@"; do
        box=$(wait_for a_box) || return 1
        wait_active "$box" || xdotool windowactivate --sync "$box" 2>/dev/null
        keys "$key"
        wait_for not_viewable "$box" || return 1
    done
    wait_for no_box
}
click_field() { click_control "$main" "$1" "$2" 141 13 $MAIN_DLU; } # click_field X Y
# Prints the text of the main-window field at X Y, an empty one included: copying an empty field
# would leave the clipboard as it was, so a letter is typed at its end, the field is read back
# once the clipboard holds what the program copied, and the letter is taken away again.
field_at() {
    click_field "$1" "$2"
    keys End
    type_text Q
    xclip -selection clipboard -i /dev/null >/dev/null 2>&1
    keys ctrl+a ctrl+c
    wait_for clipboard_holds_text || { echo "(nothing copied)"; return 1; }
    keys End BackSpace
    echo "${clip%Q}"
}
clipboard_holds_text() {
    clip=$(xclip -o -selection clipboard 2>/dev/null)
    [ -n "$clip" ]
}
# The window still takes input: a text typed into a field reads back.
responsive() {
    set_field 75 175 "0x10"
    field_shows "0x10"
}

# A folder as source over an existing destination: the message comes before any question, and
# the destination stays byte for byte as it was. Swap and HEX2BIN.
set_field 75 243 "$work/folder"
set_field 75 259 keep.bin
press 243 259 40 13
check "Swap from a folder: the message, no question" answer_boxes Return
check "no job window" test -z "$(windows_named "Swap Endiness")"
check "the destination is whole" cmp -s keep.bin keep-before.bin
set_field 75 121 folder
set_field 75 137 keep.bin
press 243 137 40 13
check "HEX2BIN from a folder: the message, no question" answer_boxes Return
check "the destination is whole" cmp -s keep.bin keep-before.bin

# A FIFO without a writer, as source and as destination: the message comes, nothing is created,
# and the window keeps answering.
set_field 75 243 pipe
set_field 75 259 new.bin
press 243 259 40 13
check "Swap from a FIFO: the message" answer_boxes Return
check "no destination is created" test ! -e new.bin
check "the window answers" responsive
set_field 75 243 fw.bin
set_field 75 259 pipe
press 243 259 40 13
check "Swap onto a FIFO: the message, no question" answer_boxes Return
check "no job window" test -z "$(windows_named "Swap Endiness")"
check "the window answers" responsive
set_field 75 121 pipe
press 243 121 40 13 # Hex Info
check "HEX info of a FIFO: the message" answer_boxes Return
check "no report window" test -z "$(windows_named HEXINFO)"
check "the window answers" responsive

# Names that differ only in case are two files: fw.bin -> FW.BIN runs.
set_field 75 243 fw.bin
set_field 75 259 FW.BIN
press 243 259 40 13
job=$(wait_window "Swap Endiness") || fail "fw.bin -> FW.BIN: no job window"
wait_for cmp -s FW.BIN ref-swap.bin
check "fw.bin -> FW.BIN: the swapped image" cmp -s FW.BIN ref-swap.bin
check "the source is whole" sh -c "srec_cat FW.BIN -binary -byte-swap 4 -o - -binary | cmp -s - fw.bin"
[ -n "$job" ] && close_window "$job"
check "the job window closes" wait_no_window "Swap Endiness"
check "no message follows" no_box

# Drops from a drag source speaking XDND, at the centre of a control given in dialog units:
# drop X Y CX CY URI [--with-text]; the drag source's exit code in $dropped.
drop() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    "$XDND_DROP" "$main" $((($1 * 2 + $3) * WIDTH / 606)) $((($2 * 2 + $4) * HEIGHT / 620)) \
        "$5" ${6:-}
    dropped=$?
}
spaced="file://$work/a%20b/fw%201.hex"
for offer in --with-text ""; do
    set_field 75 121 ""
    set_field 75 137 ""
    drop 75 121 141 13 "$spaced" $offer
    check_eq "drop ${offer:-without text} on the HEX source: taken" 0 "$dropped"
    click_field 75 121
    check_field "the field holds the local path" "$work/a b/fw 1.hex"
    click_field 75 137
    check_field "and the destination is proposed" "$work/a b/fw 1.bin"
done
set_field 75 15 ""
set_field 75 31 ""
drop 75 15 141 13 "file://$work/fw.bin"
check_eq "drop on the ELF source: taken" 0 "$dropped"
click_field 75 15
check_field "the field holds the local path" "$work/fw.bin"
click_field 75 31
check_field "and the destination is proposed" "$work/fw.bin.bin"
shot "$main" dropped
set_field 75 68 ""
drop 75 68 141 13 "file://$work/fw.bin"$'\r\n'"file://$work/keep.bin" --with-text
check_eq "two files are refused" 2 "$dropped"
check_eq "the field stays empty" "" "$(field_at 75 68)"
drop 75 68 141 13 "https://example.com/fw.elf" --with-text
check_eq "a web address is refused" 2 "$dropped"
check_eq "the field stays empty" "" "$(field_at 75 68)"
set_field 75 84 ""
drop 22 71 41 8 "file://$work/fw.bin" # the label beside the field
check_eq "a drop beside the fields is refused" 2 "$dropped"
check_eq "and changes nothing" "" "$(field_at 75 68)"
check_eq "nor the destination" "" "$(field_at 75 84)"

check "the program still runs" kill -0 "$app"
keys alt+F4
check "Alt+F4 ends the program" wait_exit "$app"
finish
