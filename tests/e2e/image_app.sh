#!/usr/bin/env bash
# Morvane Image on its own X server, driven with real keys: it starts with a bootloader and an
# application, gets a crop, a fill and a CRC-32, saves S-records through the Save As dialog, and
# the file equals, byte for byte, what the command the window shows writes. Then it compares the
# image with an older build, read back through the accessibility tree, and a save whose input
# turned bad leaves the old file and says why.
# Usage: image_app.sh MORVANE_IMAGE MORVANE_CLI SCREENSHOT_FOLDER
MORVANE=$1
CLI=$(realpath "$2")
SHOTS=$3
reader=$(realpath "$(dirname "$0")/atspi_named.py")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

start_accessibility_bus
export XDG_CONFIG_HOME=$work/config

# An 8 KiB bootloader and a 20,000-byte application after it, in Intel HEX (objcopy's).
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 7 + (i >> 8)) & 255 for i in range(8192)))" >boot.bin
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 13 + 5) & 255 for i in range(20000)))" >app.bin
objcopy -I binary -O ihex --change-addresses 0x08004000 app.bin app.hex
cp app.bin old.bin
printf '\x55' | dd of=old.bin bs=1 seek=256 conv=notrunc status=none
objcopy -I binary -O ihex --change-addresses 0x08004000 old.bin old.hex

(exec "$MORVANE" boot.bin@0x08000000 app.hex) >>"$work/morvane-image.log" 2>&1 &
app=$!
pids+=("$app")
main=$(wait_window "Morvane Image") || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

# What a screen reader finds in the element named $1: in $found.
read_named() { found=$(/usr/bin/python3 "$reader" "Morvane Image" "Morvane Image" "$1" 2>/dev/null); }
named_holds() { read_named "$1" && grep -qF -- "$2" <<<"$found"; }
wait_named() { wait_for named_holds "$1" "$2"; }

check "the inputs table lists both inputs" wait_named Inputs "0x08004000-0x08008E20"
check "the map lists the application's range" wait_named "Map ranges" "app.hex 0x08004000-0x08008E20"
check "the map itself is a list of its segments" wait_named "Memory map" "list item|boot.bin 0x08000000-0x08002000|"
# The bytes table's children are the cells of the rows in sight, not the image's every byte.
read_table() { found=$(/usr/bin/python3 "$reader" "Morvane Image" "Morvane Image" Bytes table 2>/dev/null); }
table_holds() { read_table && grep -qF -- "$1" <<<"$found"; }
check "the bytes are read as the cells in sight" wait_for table_holds "table cell|0x08000000: 0x00|"
cells=$(grep -c '^table cell|' <<<"$found")
check "the bytes table holds a screenful of cells ($cells)" test "$cells" -lt 2000

# The build settings, from the keyboard: crop 0x08000000 to 0x0800FFFF (its last byte), fill with
# 0xFF, a CRC-32 in the crop's last word; the command writes the crop's end excluded.
keys ctrl+4 Tab space Tab
type_text 0x08000000
keys Tab Tab
type_text 0x0800FFFF
keys Tab space alt+a
check "the map shows the fill" wait_named "Map ranges" "fill 0x08002000-0x08004000"
check "the map shows the CRC" wait_named "Map ranges" "checksum 0x0800FFFC-0x08010000"

# Save As S-records through the dialog.
keys ctrl+s
save=$(wait_window "Save Image As") || fail "no Save As dialog"
wait_active "$save" || fail "the Save As dialog is not active"
type_text "$work/fw.s19"
keys Return
wait_no_window "Save Image As" || fail "the Save As dialog stayed"
check "the window saved fw.s19" wait_for test -s fw.s19
wait_active "$main"
shot "$main" morvane_image

# The command the window shows, copied to the clipboard, run by a shell.
xclip -selection clipboard -i /dev/null >/dev/null 2>&1
keys ctrl+shift+c
wait_for eval 'command=$(xclip -o -selection clipboard 2>/dev/null); [[ $command == *fw.s19* ]]' ||
    fail "no command on the clipboard"
echo "command: $command"
check_eq "the command builds the window's recipe" \
    "morvane-cli merge $work/fw.s19 $work/boot.bin@0x08000000 $work/app.hex --crop 0x08000000-0x08010000 --fill 0xFF --checksum crc32:0x08000000-0x0800FFFC@0x0800FFFC" \
    "$command"
mv fw.s19 window.s19
(eval "\"$CLI\" ${command#morvane-cli }") || fail "the command failed"
check "the command writes the window's file byte for byte" cmp window.s19 fw.s19
# And what objcopy reads of it: 64 KiB from 0x08000000.
objcopy -I srec -O binary fw.s19 fw.bin
check_eq "the S-records hold 64 KiB" 65536 "$(stat -c %s fw.bin)"

# Compare with an older build: one differing byte in the application, and the bootloader, the
# fill and the CRC only in this image.
keys ctrl+m
compare=$(wait_window "Compare with") || fail "no Compare dialog"
wait_active "$compare"
type_text "$work/old.hex"
keys Return
wait_no_window "Compare with" || fail "the Compare dialog stayed"
check "the differences list the changed byte" wait_named Differences "table cell|0x08004100|"
echo "$found" | grep -F 'table cell|' | head -12
check "the differing byte is one byte" grep -qF "table cell|1 byte|" <<<"$found"
check "the bootloader is only in this image" grep -qF "table cell|only in this image|" <<<"$found"
shot "$main" morvane_image_compare

# A save whose input turned bad: the old file stays and the window says why.
cp window.s19 keep.s19
printf ':10400000000102030405060708090A0B0C0D0E0F00\n' >app.hex
cp window.s19 fw.s19
keys ctrl+s
save=$(wait_window "Save Image As") || fail "no Save As dialog"
wait_active "$save"
keys ctrl+a
type_text "$work/fw.s19"
# Return closes the completion list that offers the existing file, then accepts the name; Qt's
# dialog then asks before it replaces the file: Yes.
wait_for eval '[ -z "$(windows_named "Save Image As")" ] || { keys alt+y Return; false; }'
check "the window says which line of which file is bad" wait_named Problem "Problem: app.hex:1: Error: The supplied HEX file is invalid. (checksum 00, the record needs 38)"
echo "$found"
check "the old file stays byte for byte" cmp fw.s19 keep.s19

finish
