#!/usr/bin/env bash
# Morvane Image on a screen of the size given, as it first starts there with a bootloader and an
# application: a screenshot, and every control a screen reader finds in sight lies wholly inside
# its parent (nothing cut).
# Usage: image_screens.sh MORVANE_IMAGE SCREEN_SIZE SCREENSHOT_FOLDER   (SCREEN_SIZE: 1280x800)
MORVANE=$1
export SCREEN_SIZE=$2
SHOTS=$3
geometry=$(realpath "$(dirname "$0")/atspi_geometry.py")
source "$(dirname "$0")/e2e_lib.sh"
start_x
cd "$work" || exit 1

start_accessibility_bus
export XDG_CONFIG_HOME=$work/config

python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 7) & 255 for i in range(8192)))" >boot.bin
python3 -c "import sys; sys.stdout.buffer.write(bytes((i * 13 + 5) & 255 for i in range(20000)))" >app.bin
objcopy -I binary -O ihex --change-addresses 0x08004000 app.bin app.hex

(exec "$MORVANE" boot.bin@0x08000000 app.hex) >>"$work/morvane-image.log" 2>&1 &
app=$!
pids+=("$app")
main=$(wait_window "Morvane Image") || { fail "no main window"; finish; exit 1; }
wait_active "$main" || fail "the main window is not active"

# The window is laid out once the accessibility tree reads its inputs; then nothing may be cut.
cut=""
# The map scrolls in its area when the screen is small.
uncut() { cut=$(/usr/bin/python3 "$geometry" "Morvane Image" "Morvane Image" "Memory map" 2>/dev/null); }
check "no control is cut on a $SCREEN_SIZE screen" wait_for uncut
[ -z "$cut" ] || echo "$cut" >&2
shot "$main" "morvane-image-$SCREEN_SIZE"

keys ctrl+q
wait_exit "$app" || fail "the program did not end"
finish
