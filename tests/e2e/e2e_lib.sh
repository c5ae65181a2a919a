# Shared by the end-to-end tests: a private X server with a window manager, the program under
# test, real input through xdotool, and checks that report and count failures.
# Usage: source this file with MORVANE (the program) and SHOTS (a folder for screenshots) set.

set -u
MORVANE=$(realpath "$MORVANE")
SHOTS=$(realpath -m "$SHOTS")
failures=0
checks=0
pids=()

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

check() { # check DESCRIPTION COMMAND...: the command must succeed
    local what=$1
    shift
    checks=$((checks + 1))
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

check_eq() { # check_eq DESCRIPTION EXPECTED ACTUAL
    checks=$((checks + 1))
    if [ "$2" = "$3" ]; then echo "ok: $1"; else fail "$1: expected '$2', got '$3'"; fi
}

cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [ -n "${work:-}" ] && rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on the first free display number and openbox on it; exports DISPLAY.
start_x() {
    local fifo number
    work=$(mktemp -d)
    fifo=$work/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
    pids+=($!)
    read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$number
    openbox >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "openbox did not start" >&2
    exit 1
}

# Starts the program in the background; its process id in $app.
start_app() {
    (cd "${1:-$work}" && exec "$MORVANE") >>"$work/morvane.log" 2>&1 &
    app=$!
    pids+=("$app")
}

# The visible top-level windows captioned exactly $1, one X id a line.
windows_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
}

# Waits up to 10 s for a visible window captioned $1 and prints its id.
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(windows_named "$1" | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to 10 s until no visible window is captioned $1.
wait_no_window() {
    for _ in $(seq 100); do
        [ -z "$(windows_named "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

# Waits up to ${2:-10} s for process $1 to end; its exit code in $exit_code.
wait_exit() {
    exit_code=
    for _ in $(seq $((${2:-10} * 10))); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            exit_code=$?
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Waits until window $1 is the active window (the window manager's _NET_ACTIVE_WINDOW).
wait_active() {
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Keys and text through the X test extension, to whichever window has the focus.
keys() { xdotool key --delay 40 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.2; }

# The text of the focused field, read back through the clipboard (select all, copy).
field_text() {
    keys ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null
}

# A window's picture with its frame: shot WINDOW NAME
shot() {
    mkdir -p "$SHOTS"
    import -silent -window "$1" -frame "$SHOTS/$2.png" 2>/dev/null ||
        import -silent -window "$1" "$SHOTS/$2.png"
}

# A left click on the centre of a control of window $1, from its rectangle in dialog units
# and the template's size: click_control WINDOW X Y CX CY TEMPLATE_CX TEMPLATE_CY
click_control() {
    local width height
    eval "$(xdotool getwindowgeometry --shell "$1")"
    width=$WIDTH
    height=$HEIGHT
    xdotool mousemove --window "$1" $((($2 * 2 + $4) * width / ($6 * 2))) \
        $((($3 * 2 + $5) * height / ($7 * 2))) click 1
    sleep 0.3
}

finish() {
    echo "$((checks - failures)) passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# Sizes of the templates, in dialog units, for click_control.
MAIN_DLU="303 310"

# Replaces the text of a main-window field: set_field X Y TEXT (the field's top-left corner).
set_field() {
    click_control "$main" "$1" "$2" 141 13 $MAIN_DLU
    keys ctrl+a BackSpace
    [ -n "$3" ] && type_text "$3"
    return 0
}

# Presses a main-window button: press X Y CX CY.
press() { click_control "$main" "$1" "$2" "$3" "$4" $MAIN_DLU; }

# The message box over the main window (captioned Morvane as well): waits for it, keeps a
# screenshot named $2 when given, and answers it with the key $1. Fails when no box came or it
# stayed. (The boxes' texts are checked by the offscreen tests: a message box offers its text to
# no X tool.)
answer_box() {
    local box
    for _ in $(seq 100); do
        box=$(windows_named Morvane | grep -vx "$main" | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -z "$box" ] && return 1
    sleep 0.3
    [ -n "${2:-}" ] && shot "$box" "$2"
    xdotool windowactivate --sync "$box" 2>/dev/null
    keys "$1"
    for _ in $(seq 50); do
        [ -z "$(windows_named Morvane | grep -vx "$main")" ] && return 0
        sleep 0.1
    done
    return 1
}

# No message box over the main window.
no_box() { test -z "$(windows_named Morvane | grep -vx "$main")"; }
