#!/usr/bin/env bash
# Morvane Image's recipes with real keys: a build saved as a recipe through the Save Recipe dialog
# is built by morvane-cli into the window's bytes; the shown command, pasted in another folder,
# writes them too; a second start opens the recipe from Recent Recipes and shows its inputs.
# Usage: image_recipe.sh MORVANE_IMAGE MORVANE_CLI [SCREENSHOT_FOLDER]
MORVANE=$1
CLI=$(realpath "$2")
SHOTS=${3:-.}
reader=$(realpath "$(dirname "$0")/atspi_named.py")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

start_accessibility_bus
export XDG_CONFIG_HOME=$work/config

mkdir -p fw recipes elsewhere
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 7 + (i >> 8)) & 255 for i in range(8192)))" >"fw/boot loader.bin"
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 13 + 5) & 255 for i in range(20000)))" >app.bin
objcopy -I binary -O ihex --change-addresses 0x08004000 app.bin fw/app.hex

(exec "$MORVANE" "fw/boot loader.bin@0x08000000" fw/app.hex) >>"$work/morvane-image.log" 2>&1 &
pids+=("$!")
main=$(wait_window "Morvane Image") || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

read_named() { found=$(/usr/bin/python3 "$reader" "Morvane Image" "Morvane Image" "$1" 2>/dev/null); }
named_holds() { read_named "$1" && grep -qF -- "$2" <<<"$found"; }
wait_named() { wait_for named_holds "$1" "$2"; }
check "the inputs table lists both inputs" wait_named Inputs "0x08004000-0x08008E20"

# A fill between the two, then Save As Intel HEX.
keys ctrl+4 Tab Tab space
check "the map shows the fill" wait_named "Map ranges" "fill 0x08002000-0x08004000"
keys ctrl+s
save=$(wait_window "Save Image As") || fail "no Save As dialog"
wait_active "$save"
type_text "$work/fw/release.hex"
keys Return
wait_no_window "Save Image As" || fail "the Save As dialog stayed"
check "the window saved release.hex" wait_for test -s fw/release.hex
mv fw/release.hex window.hex

# Save Recipe through its dialog, in a folder of its own.
wait_active "$main"
keys ctrl+alt+s
dialog=$(wait_window "Save Recipe") || fail "no Save Recipe dialog"
wait_active "$dialog"
keys ctrl+a
type_text "$work/recipes/release.morvane"
keys Return
wait_no_window "Save Recipe" || fail "the Save Recipe dialog stayed"
check "the window saved the recipe" wait_for test -s recipes/release.morvane
cat recipes/release.morvane
check "the recipe names the inputs from its folder" \
    grep -qxF "input '../fw/boot loader.bin@0x08000000'" recipes/release.morvane
(cd elsewhere && "$CLI" build ../recipes/release.morvane) || fail "morvane-cli build failed"
check "morvane-cli build writes the window's file byte for byte" cmp window.hex fw/release.hex
rm -f fw/release.hex

# The shown command, pasted in another folder.
xclip -selection clipboard -i /dev/null >/dev/null 2>&1
wait_active "$main"
keys ctrl+shift+c
wait_for eval 'command=$(xclip -o -selection clipboard 2>/dev/null); [[ $command == cd* ]]' ||
    fail "no command on the clipboard"
echo "command: $command"
check_eq "the command runs in the recipe's folder" \
    "cd $work/recipes && morvane-cli merge ../fw/release.hex '../fw/boot loader.bin@0x08000000' ../fw/app.hex --fill 0xFF" \
    "$command"
(cd elsewhere && eval "${command/morvane-cli /\"$CLI\" }") || fail "the command failed"
check "the command writes the window's file byte for byte" cmp window.hex fw/release.hex

# A second start: File → Recent Recipes → the first one.
keys ctrl+q
wait_no_window "Morvane Image" || fail "the window stayed"
(exec "$MORVANE") >>"$work/morvane-image.log" 2>&1 &
pids+=("$!")
main=$(wait_window "Morvane Image") || { fail "no second window"; finish; exit 1; }
wait_active "$main"
keys alt+f e 1
check "the recent recipe brings its inputs back" wait_named Inputs "0x08004000-0x08008E20"
check "and its fill" wait_named "Map ranges" "fill 0x08002000-0x08004000"

finish
