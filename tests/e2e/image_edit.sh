#!/usr/bin/env bash
# Morvane Image's hex editor with real keys: two bytes typed over a BIN, undone and done again,
# copied as hex text, saved in a recipe (S-records, the window's default) that morvane-cli builds
# into the edited bytes.
# Usage: image_edit.sh MORVANE_IMAGE MORVANE_CLI
MORVANE=$1
CLI=$(realpath "$2")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1
export XDG_CONFIG_HOME=$work/config

python3 -c "import sys; sys.stdout.buffer.write(b'hello, world! ' * 8)" >fw.bin
python3 -c "import sys; sys.stdout.buffer.write(b'heABo, world! ' + b'hello, world! ' * 7)" >want.bin

(exec "$MORVANE" fw.bin@0x08000000) >>"$work/morvane-image.log" 2>&1 &
pids+=("$!")
main=$(wait_window "Morvane Image") || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

# Go to the third byte and type 41 42 over it and the next; undo the second, redo it.
keys ctrl+g
dialog=$(wait_window "Go to Address") || fail "no Go to Address dialog"
wait_active "$dialog"
type_text 0x08000002
keys Return
wait_no_window "Go to Address" || fail "the Go to Address dialog stayed"
wait_active "$main"
type_text 4142
keys ctrl+z ctrl+shift+z

xclip -selection clipboard -i /dev/null >/dev/null 2>&1
keys ctrl+shift+c
wait_for eval 'command=$(xclip -o -selection clipboard 2>/dev/null); [[ $command == *--set* ]]' ||
    fail "no --set in the command: $command"
echo "command: $command"
check "the command sets both bytes" grep -qF -- "--set 0x08000002=4142" <<<"$command"

# The cursor is past them: the two bytes, selected with Shift+Left, copied as hex text.
xclip -selection clipboard -i /dev/null >/dev/null 2>&1
keys Left shift+Left ctrl+c
wait_for eval 'copied=$(xclip -o -selection clipboard 2>/dev/null); [ -n "$copied" ]'
check_eq "Ctrl+C copies the selected bytes as hex" "41 42" "$copied"

keys ctrl+alt+s
dialog=$(wait_window "Save Recipe") || fail "no Save Recipe dialog"
wait_active "$dialog"
keys ctrl+a
type_text "$work/edited.morvane"
keys Return
wait_no_window "Save Recipe" || fail "the Save Recipe dialog stayed"
check "the window saved the recipe" wait_for test -s edited.morvane
cat edited.morvane
"$CLI" build edited.morvane -o built.s19 || fail "morvane-cli build failed"
objcopy -I srec -O binary built.s19 built.bin
check "morvane-cli builds the edited bytes" cmp want.bin built.bin

finish
