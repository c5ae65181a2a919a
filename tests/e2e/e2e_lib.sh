# Shared by the end-to-end tests: a private X server with a window manager, the program under
# test, real input through xdotool, and checks that report and count failures.
# Usage: source this file with MORVANE (the program) and SHOTS (a folder for screenshots) set.

set -u
MORVANE=$(realpath "$MORVANE")
SHOTS=$(realpath -m "$SHOTS")
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
pids=()
# How long a wait lasts before it counts as failed: long enough that only a hang reaches it on a
# busy machine. Every step waits for the state it needs, never for a fixed time.
PATIENCE=${E2E_PATIENCE:-60}

cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [ -n "${work:-}" ] && rm -rf "$work"
}
trap cleanup EXIT

# Runs a command until it succeeds, for up to PATIENCE seconds: wait_for COMMAND... The one poll
# of the end-to-end tests: every wait for a window, a field or a file goes through it.
wait_for() {
    local end=$((SECONDS + PATIENCE))
    until "$@"; do
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.1
    done
}

# The test's scratch folder $work, and a runtime folder of its own (XDG_RUNTIME_DIR), where the
# program keeps its session socket and weston its display socket: nothing of the desktop the test
# runs from is seen. Made once; DISPLAY and WAYLAND_DISPLAY are cleared until a server is started.
private_session() {
    [ -n "${work:-}" ] && return 0
    work=$(mktemp -d)
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
    unset DISPLAY WAYLAND_DISPLAY XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID
}

# Starts Xvfb on the first free display number, its screen $SCREEN_SIZE (1024x768 unless set),
# and openbox on it; exports DISPLAY.
start_x() {
    local fifo number
    private_session
    fifo=$work/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1024x768}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
    pids+=($!)
    read -r -t "$PATIENCE" number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=:$number
    openbox >/dev/null 2>&1 &
    pids+=($!)
    wait_for wm_runs && return 0
    echo "openbox did not start" >&2
    exit 1
}
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts weston with its headless backend and desktop shell, its debug protocol on (for the scene
# graph), on a socket of its own in the private runtime folder; exports WAYLAND_DISPLAY.
start_wayland() {
    private_session
    weston --backend=headless-backend.so --socket=e2e-wayland --idle-time=0 --debug \
        --log="$work/weston.log" >/dev/null 2>&1 &
    pids+=($!)
    wait_for test -S "$XDG_RUNTIME_DIR/e2e-wayland" || { echo "weston did not start" >&2; exit 1; }
    export WAYLAND_DISPLAY=e2e-wayland
}

# The compositor's top-level windows captioned $1 whose app id is morvane, one scene-graph line
# each (the line names the client's process id and ends "of APP_ID, ADDRESS):").
wayland_windows() {
    weston-debug scene-graph 2>/dev/null | grep -F "top-level window '$1' of morvane, "
}
# Waits until weston shows exactly $2 such windows captioned $1.
wait_wayland_windows() { wait_for wayland_count_is "$1" "$2"; }
wayland_count_is() { [ "$(wayland_windows "$1" | wc -l)" -eq "$2" ]; }

# Starts the program in the background; its process id in $app.
start_app() {
    (cd "${1:-$work}" && exec "$MORVANE") >>"$work/morvane.log" 2>&1 &
    app=$!
    pids+=("$app")
}

# Starts a copy of the program on Qt's platform $1 (wayland or xcb), with the launcher's
# activation token $3 when given, reporting its one-copy steps to $work/$2.log; its process id in
# $app. start_copy PLATFORM NAME [TOKEN]
start_copy() {
    (
        cd "$work" || exit 1
        export QT_QPA_PLATFORM=$1 QT_LOGGING_RULES=morvane.instance.info=true
        [ -n "${3:-}" ] && export XDG_ACTIVATION_TOKEN=$3
        exec "$MORVANE"
    ) >"$work/$2.log" 2>&1 &
    app=$!
    pids+=("$app")
}
# Whether the report of copy $1 has a line holding $2.
log_has() { grep -qF -- "$2" "$work/$1.log"; }
# Waits for such a line.
wait_log() { wait_for log_has "$1" "$2"; }
# How many lines of the report of copy $1 hold $2.
log_count() { grep -cF -- "$2" "$work/$1.log"; }

# The visible top-level windows captioned exactly $1, one X id a line.
windows_named() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null
}

# Prints the id of a visible window captioned $1; fails when there is none.
window_named() {
    local id
    id=$(windows_named "$1" | head -n 1)
    [ -n "$id" ] && echo "$id"
}
no_window_named() { [ -z "$(windows_named "$1")" ]; }

# Waits for a visible window captioned $1 and prints its id.
wait_window() { wait_for window_named "$1"; }

# Waits until no visible window is captioned $1.
wait_no_window() { wait_for no_window_named "$1"; }

# Waits for process $1 to end; its exit code in $exit_code.
wait_exit() {
    exit_code=
    wait_for has_ended "$1" || return 1
    wait "$1"
    exit_code=$?
}
has_ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits until window $1 is the active window (the window manager's _NET_ACTIVE_WINDOW): the
# window manager has placed it and keys go to it.
wait_active() { wait_for is_active "$1"; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# The program's visible windows, menus included, one X id a line.
program_windows() { xdotool search --onlyvisible --classname '^morvane$' 2>/dev/null | sort; }

# Waits until the program shows a window that is not in the list $1 (from program_windows).
wait_new_window() { wait_for has_new_window "$1"; }
has_new_window() { [ -n "$(program_windows | comm -13 <(echo "$1") -)" ]; }

is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
not_viewable() { ! is_viewable "$1"; }

# Keys and text through the X test extension, to whichever window has the focus. The program
# takes them in order, after any click before them.
keys() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

# Whether the focused field reads $1, read back through the clipboard (select all, copy): the
# clipboard is emptied first, then waited on until the program has copied the field into it.
# The text last read is in $clip.
field_shows() {
    clip=
    xclip -selection clipboard -i /dev/null >/dev/null 2>&1
    keys ctrl+a ctrl+c
    wait_for clipboard_is "$1"
}
clipboard_is() {
    clip=$(xclip -o -selection clipboard 2>/dev/null)
    [ "$clip" = "$1" ]
}

# check_field DESCRIPTION EXPECTED: the focused field reads EXPECTED.
check_field() {
    checks=$((checks + 1))
    if field_shows "$2"; then echo "ok: $1"; else fail "$1: expected '$2', got '$clip'"; fi
}

# A window's picture with its frame: shot WINDOW NAME
shot() {
    mkdir -p "$SHOTS"
    import -silent -window "$1" -frame "$SHOTS/$2.png" 2>/dev/null ||
        import -silent -window "$1" "$SHOTS/$2.png"
}

# A left click on the centre of a control of window $1, from its rectangle in dialog units
# and the template's size, once the window is active (placed, and taking the input):
# click_control WINDOW X Y CX CY TEMPLATE_CX TEMPLATE_CY
click_control() {
    local width height
    wait_active "$1" || echo "window $1 is not active" >&2
    eval "$(xdotool getwindowgeometry --shell "$1")"
    width=$WIDTH
    height=$HEIGHT
    xdotool mousemove --window "$1" $((($2 * 2 + $4) * width / ($6 * 2))) \
        $((($3 * 2 + $5) * height / ($7 * 2))) click 1
}

# Presses the focused button of window $1 (a job or report window) until the window has gone,
# each press sent to that window alone, so that none can reach the window below once it has
# gone. A press before the window has seen its job end only asks the ended job to stop.
close_window() {
    local job=$1
    shift
    wait_for press_and_see_gone "$job"
}
# One press, then a short wait for the window to go before the next press.
press_and_see_gone() {
    xdotool key --window "$1" space 2>/dev/null
    PATIENCE=2 wait_for not_viewable "$1"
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
    box=$(wait_for a_box) || return 1
    wait_active "$box" || xdotool windowactivate --sync "$box" 2>/dev/null
    [ -n "${2:-}" ] && shot "$box" "$2"
    keys "$1"
    wait_for no_box
}
a_box() {
    local box
    box=$(windows_named Morvane | grep -vx "$main" | head -n 1)
    [ -n "$box" ] && echo "$box"
}

# No message box over the main window.
no_box() { test -z "$(windows_named Morvane | grep -vx "$main")"; }

# A session bus of our own with the accessibility bus running on it, as a desktop session has it
# before programs start (Qt looks for a running one); Qt's own file dialog, the same everywhere.
start_accessibility_bus() {
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null || fail "no accessibility bus"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    export QT_QPA_PLATFORMTHEME=
}
