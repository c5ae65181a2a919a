#!/usr/bin/env bash
# The built program on its own X server, driven with real input: it starts with its main window,
# a second start hands over to the running instance (minimised or behind another window) and
# ends without a window, the base-address field filters typed keys, Escape and Enter leave the
# window open, the About window opens from its button and the window menu, and Alt+F4 and the
# Close button end the program.
# Usage: start_and_instance.sh PROGRAM SCREENSHOT_FOLDER
MORVANE=$1
SHOTS=$2
source "$(dirname "$0")/e2e_lib.sh"
start_x

# The main window's template is 303 x 310 dialog units.
click_main() { click_control "$main" "$1" "$2" "$3" "$4" 303 310; }

start_app
first=$app
main=$(wait_window Morvane) || { fail "no window captioned Morvane"; cat "$work/morvane.log"; finish; exit 1; }
check "the main window is shown" is_viewable "$main"
check "the main window carries the instance marker" \
    sh -c "xprop -id $main MORVANE | grep -q '= 1\$'"
check "the main window is active" wait_active "$main"
shot "$main" main-window

# A second start while the first runs behind another window.
xmessage -name other -center "another program" &
pids+=($!)
other=$(wait_window other) || fail "no other window"
check "another window is in front" wait_active "$other"
start_app
second=$app
check "a second start ends by itself" wait_exit "$second"
check_eq "the second start ends with 0" 0 "$exit_code"
check_eq "no second main window" 1 "$(windows_named Morvane | wc -l)"
check "the running instance comes to the front" wait_active "$main"

# A second start while the first is minimised.
xdotool windowminimize "$main"
check "the main window is minimised" wait_for not_viewable "$main"
start_app
check "a second start ends by itself" wait_exit "$app"
check "the minimised instance is shown again" wait_for is_viewable "$main"
check "and comes to the front" wait_active "$main"
check_eq "still one main window" 1 "$(windows_named Morvane | wc -l)"

# The base-address field (the fourth tab stop: 1000, 1001, Convert, 1004).
click_main 75 121 141 13 # field 1000
keys Tab Tab Tab
type_text "0X1a g-.z+"
check_field "typed keys are filtered" "0x1A"
keys End BackSpace
type_text "F"
check_field "Backspace works" "0x1F"
keys ctrl+a
type_text "0x123456789ABC"
check_field "an 11th character is refused" "0x12345678"

# Escape and Enter leave the window open: keys after them still reach the field.
keys Escape Return
check_field "the field still takes keys" "0x12345678"
check "Escape and Enter leave the main window open" is_viewable "$main"
check "the program still runs" kill -0 "$first"

# The About window, from its button and from the window menu; OK, Enter and Escape close it.
# Its template is 178 x 93 dialog units, OK at (132, 73, 40, 14).
about_closes() { # about_closes HOW: opens nothing, closes the shown About window
    local about
    about=$(wait_window "About Morvane") || { fail "no About window"; return; }
    wait_active "$about" || fail "the About window is not active"
    [ -f "$SHOTS/about.png" ] || shot "$about" about
    case $1 in
    ok) click_control "$about" 132 73 40 14 178 93 ;;
    *) xdotool windowactivate --sync "$about" 2>/dev/null; keys "$1" ;;
    esac
    check "About closes with $1" wait_no_window "About Morvane"
    check "the main window stays" is_viewable "$main"
}
click_main 193 288 47 14 # About
about_closes ok
click_main 193 288 47 14
about_closes Return
# The window manager keeps Alt+Space for its own menu; the program's window menu opens with a
# right click on the window's background.
wait_active "$main"
before=$(program_windows)
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH * 120 / 303)) $((HEIGHT * 296 / 310)) click 3
check "the window menu opens" wait_new_window "$before"
keys Up Return # the last entry: About
about_closes Escape

# Alt+F4 ends the program.
xdotool windowactivate --sync "$main" 2>/dev/null
keys alt+F4
check "Alt+F4 ends the program" wait_exit "$first"
check_eq "with exit code 0" 0 "$exit_code"

# So does the Close button.
start_app
main=$(wait_window Morvane) || fail "the program starts again"
click_main 248 288 47 14 # Close
check "Close ends the program" wait_exit "$app"
check_eq "with exit code 0" 0 "$exit_code"

finish
