#!/usr/bin/env bash
# The built program as keyboard and screen-reader users meet it, on its own X server with a
# session bus and the accessibility bus: a file dialog accepted with Enter while its completion
# list is open hands the focus back, so Tab and Space act on the next button; the Save As dialog
# starts with the destination's folder and name; and AT-SPI reads the main window's controls with
# their roles, names and labels.
# Usage: accessibility.sh PROGRAM SCREENSHOT_FOLDER
MORVANE=$1
SHOTS=$2
reader=$(realpath "$(dirname "$0")/atspi_window.py")
focus_reader=$(realpath "$(dirname "$0")/atspi_focused.py")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

start_accessibility_bus

printf ':00000001FF\r\n' >"fw 1.hex"
start_app "$work"
main=$(wait_window Morvane) || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

# Browse for the HEX2BIN source; type the name while the completion list offers it; Enter.
press 221 121 14 13
open=$(wait_window Open) || fail "no Open dialog"
wait_active "$open" || fail "the Open dialog is not active"
before=$(program_windows)
type_text "fw 1.hex"
wait_new_window "$before" || fail "no completion list"
keys Return
wait_no_window Open || fail "the Open dialog stayed"
wait_active "$main" || fail "the main window is not active again"
# The focus comes back to the browse button that opened the dialog once the window is active
# again: the keys wait for it.
focus_is() { /usr/bin/python3 "$focus_reader" morvane Morvane "$1" 2>/dev/null; }
wait_for focus_is "Browse for the HEX2BIN source file" ||
    fail "the focus did not come back to the HEX2BIN source's browse button"

# Tab leads from the HEX2BIN source's browse button to the destination's, and Space presses it:
# its Save As dialog proposes the destination named after the source, in the source's folder.
keys Tab space
save=$(wait_window "Save As") || fail "Tab and Space after the Open dialog pressed no browse button"
if [ -n "$save" ]; then
    wait_active "$save" || fail "the Save As dialog is not active"
    shot "$save" save_as_dialog
    check_field "the Save As dialog proposes the destination's name" "fw 1.bin"
    keys Escape
    wait_no_window "Save As" || fail "the Save As dialog stayed"
fi
click_control "$main" 75 121 141 13 $MAIN_DLU
check_field "the chosen source is in its field" "$work/fw 1.hex"

# What a screen reader reads of the main window.
read_window() { tree=$(/usr/bin/python3 "$reader" morvane Morvane 2>/dev/null); }
wait_for read_window || fail "the main window is not on the accessibility bus"
actual=$(echo "$tree" | sed -E 's/^label\|Morvane Ver [^|]*/label|Morvane Ver N/')
expected=$(cat <<'TREE'
frame|Morvane
panel|ELF2BIN|
panel|ELF2HEX|
panel|HEX2BIN|
panel|BIN2HEX|
panel|SWAP ENDINESS|
label|Morvane Ver N|
label|Src HEX File:|
text|Src HEX File:|Src HEX File:
label|Dst BIN File:|
text|Dst BIN File:|Dst BIN File:
push button|Convert HEX to BIN|
label|Base Addr:|
text|Base Addr:|Base Addr:
label|Src BIN File:|
text|Src BIN File:|Src BIN File:
label|Dst HEX File:|
text|Dst HEX File:|Dst HEX File:
push button|Convert BIN to HEX|
push button|Close|
push button|Browse for the HEX2BIN source file|
push button|Browse for the HEX2BIN destination file|
push button|Browse for the BIN2HEX source file|
push button|Browse for the BIN2HEX destination file|
label|Src ELF File:|
text|Src ELF File:|Src ELF File:
label|Dst BIN File:|
text|Dst BIN File:|Dst BIN File:
label|Src ELF File:|
text|Src ELF File:|Src ELF File:
label|Dst HEX File:|
text|Dst HEX File:|Dst HEX File:
push button|Browse for the ELF2BIN source file|
push button|Browse for the ELF2BIN destination file|
push button|Convert ELF to BIN|
push button|Browse for the ELF2HEX source file|
push button|Browse for the ELF2HEX destination file|
push button|Convert ELF to HEX|
push button|About|
push button|Elf Info of the ELF2BIN source file|
push button|Elf Info of the ELF2HEX source file|
push button|Hex Info|
label|Src BIN File:|
text|Src BIN File:|Src BIN File:
label|Dst BIN File:|
text|Dst BIN File:|Dst BIN File:
push button|Browse for the SWAP ENDINESS source file|
push button|Browse for the SWAP ENDINESS destination file|
push button|Swap|
TREE
)
check_eq "AT-SPI reads the main window's roles, names and labels" "$expected" "$actual"
[ "$expected" = "$actual" ] || diff <(echo "$expected") <(echo "$actual") >&2
check_eq "the four Convert buttons have four names" 4 \
    "$(echo "$tree" | grep '^push button|Convert' | sort -u | wc -l)"

keys alt+F4
wait_exit "$app" || fail "the program did not end"
finish
