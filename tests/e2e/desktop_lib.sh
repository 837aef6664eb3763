#!/usr/bin/env bash
# Desktops for the end-to-end tests, each inside the Xvfb the test runs under: an X window
# manager with panels (xfwm4 and xfce4-panel), weston with its X11 back end, for native Wayland
# and for XWayland, and GNOME's mutter, as X window manager and compositor with a top panel and
# as a nested Wayland compositor. Input goes to the Xvfb display, so it reaches the program
# through the window manager or the compositor as a user's would; the screen is read from the
# Xvfb display too (for the nested compositors, their output window covers it). Needs lib.sh.

DESKTOP_PIDS=()
trap 'desktop_stop; cleanup' EXIT

desktop_stop() {
    local pid
    for pid in "${DESKTOP_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
}

# x_desktop_with_panel <window manager>: once the X window manager just started (its output in
# wm.log) has taken the screen, starts xfce's panel and waits until it reserves the top of the
# screen; the program then starts on this X display.
x_desktop_with_panel() {
    local end=$(($(now_ms) + 20000))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$(now_ms)" -lt "$end" ] || fail "$1 no arranca: $(tail -5 "$WORK/wm.log")"
        sleep 0.05
    done
    xfce4-panel >"$WORK/panel.log" 2>&1 &
    DESKTOP_PIDS+=($!)
    until xprop -root _NET_WORKAREA 2>/dev/null | grep -qE '= 0, [1-9]'; do
        [ "$(now_ms)" -lt "$end" ] || fail "el panel no aparece bajo $1"
        sleep 0.05
    done
    PROGRAM_ENV=(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "DISPLAY=$DISPLAY")
    PROGRAM_X=$DISPLAY
}

# start_desktop xfce|wayland|xwayland|mutter|mutter-wayland: starts the desktop and sets
# PROGRAM_ENV, the display settings the program starts with (as a desktop session sets them),
# and PROGRAM_X, the X display the program shows its windows on (empty on native Wayland).
start_desktop() {
    local kind=$1 end
    export HOME="$WORK/home"
    mkdir -p "$HOME"
    # Each desktop in a runtime folder of its own; the compositors' sockets are named after this
    # test.
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    case "$kind" in
    xfce)
        xfwm4 --compositor=off >"$WORK/wm.log" 2>&1 &
        DESKTOP_PIDS+=($!)
        x_desktop_with_panel xfwm4
        ;;
    mutter)
        # GNOME on X: mutter manages and composites the windows (with Mesa's software GL);
        # xfce's panel, which reserves the top of the screen, stands in for GNOME Shell's top
        # bar. Whole repaints: with the software GL on Xvfb, mutter's partial ones leave parts of
        # earlier pictures on the screen (lines of the distraction that the window no longer has).
        CLUTTER_PAINT=disable-clipped-redraws mutter --x11 --replace --sm-disable \
            >"$WORK/wm.log" 2>&1 &
        DESKTOP_PIDS+=($!)
        x_desktop_with_panel mutter
        ;;
    mutter-wayland)
        # GNOME on Wayland: mutter nested in a window of the Xvfb display, as large as it. Without
        # XWayland: the nested mutter's XWayland dies under the tests' input now and then
        # ("request could not be marshaled: can't send file descriptor"), and mutter with it.
        # That the program prefers native Wayland to a session's XWayland the weston desktop
        # shows.
        local socket="vadov-e2e-$$"
        # Whole repaints, as on X.
        CLUTTER_PAINT=disable-clipped-redraws \
            MUTTER_DEBUG_DUMMY_MODE_SPECS="${SCREEN_W}x$SCREEN_H" mutter --nested --wayland \
            --no-x11 --wayland-display="$socket" --sm-disable >"$WORK/mutter.log" 2>&1 &
        DESKTOP_PIDS+=($!)
        end=$(($(now_ms) + 20000))
        until [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ "$(desktop_edges_blank_count)" -gt 1000 ]; do
            [ "$(now_ms)" -lt "$end" ] || fail "mutter no arranca: $(tail -5 "$WORK/mutter.log")"
            sleep 0.05
        done
        XWAYLAND_DISPLAY=""
        PROGRAM_ENV=(env -u QT_QPA_PLATFORM -u DISPLAY "WAYLAND_DISPLAY=$socket")
        PROGRAM_X=""
        ;;
    wayland | xwayland)
        local socket="vadov-e2e-$$" xdisplay
        # With XWayland, as Debian's Wayland desktops have it. Its X display is the first whose
        # lock file is free, so it meets no other test's.
        weston --backend=x11-backend.so --socket="$socket" --width="$SCREEN_W" \
            --height="$SCREEN_H" --idle-time=0 --xwayland --log="$WORK/weston.log" &
        DESKTOP_PIDS+=($!)
        end=$(($(now_ms) + 20000))
        until [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ "$(desktop_edges_blank_count)" -gt 1000 ]; do
            [ "$(now_ms)" -lt "$end" ] || fail "weston no arranca: $(tail -5 "$WORK/weston.log")"
            sleep 0.05
        done
        until xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
            "$WORK/weston.log") && [ -n "$xdisplay" ]; do
            [ "$(now_ms)" -lt "$end" ] || fail "XWayland no arranca"
            sleep 0.05
        done
        XWAYLAND_DISPLAY=$xdisplay
        if [ "$kind" = wayland ]; then
            # The session's settings: the program chooses native Wayland by itself.
            PROGRAM_ENV=(env -u QT_QPA_PLATFORM "WAYLAND_DISPLAY=$socket" "DISPLAY=$xdisplay")
            PROGRAM_X=""
        else
            # As where Qt's Wayland platform is not installed: through XWayland.
            PROGRAM_ENV=(env QT_QPA_PLATFORM=xcb "WAYLAND_DISPLAY=$socket" "DISPLAY=$xdisplay")
            PROGRAM_X=$xdisplay
        fi
        ;;
    esac
}

# start_on_desktop <program>: starts it in the work folder with the desktop's display settings.
start_on_desktop() {
    (cd "$WORK" && exec "${PROGRAM_ENV[@]}" "$BIN_DIR/$1") >"$WORK/$1.log" 2>&1 &
    APP_PID=$!
}

# desktop_edges_blank_count: how many pixels at the screen's edges (the top and bottom 40 rows,
# the left and right 16 columns: where panels and docks stand) are not white in three screenshots
# in a row. A distraction line moves between them, so only what stands still counts. The blank's
# own outline, one pixel along the screen's edges, is not counted, nor the bottom-right corner,
# where the pointer is parked.
desktop_edges_blank_count() {
    local i
    for i in 1 2 3; do
        xwd -root -silent | convert xwd:- -colorspace gray -threshold 99% -negate "$WORK/edge$i.png"
        [ "$i" -lt 3 ] && sleep 0.08
    done
    convert "$WORK/edge1.png" "$WORK/edge2.png" -compose multiply -composite \
        "$WORK/edge3.png" -compose multiply -composite \
        -shave 1x1 -fill black -draw "rectangle 15,39 $((SCREEN_W - 18)),$((SCREEN_H - 42))" \
        -draw "rectangle $((SCREEN_W - 8)),$((SCREEN_H - 8)) $SCREEN_W,$SCREEN_H" \
        -format '%[fx:int(mean * w * h + 0.5)]' info:
}

# edges_blank <when>: fails unless the screen's edges are all white.
edges_blank() {
    local left
    desktop_park_mouse
    left=$(desktop_edges_blank_count)
    [ "$left" -eq 0 ] || { shot "edges-$1"; fail "$1: los bordes de la pantalla no están en blanco ($left píxeles)"; }
}

# wait_edges_blank <seconds>: true once the screen's edges are all white, false when they are
# not after that time.
wait_edges_blank() {
    local end=$(($(now_ms) + $1 * 1000))
    until [ "$(desktop_edges_blank_count)" -eq 0 ]; do
        [ "$(now_ms)" -lt "$end" ] || return 1
    done
}

# wait_screen_change <hash before> [seconds]: waits until the screen differs from the hash and
# then stands still.
wait_screen_change() {
    settle "" "$1" $((${2:-20} * 1000)) || fail "la pantalla no cambia"
}

# grid_box: the grid's bounding box on the screen as "W H X Y"; empty when no grid is shown.
grid_box() {
    xwd -root -silent | convert xwd:- -fill white +opaque '#B6B6B6' -format '%@' info: 2>/dev/null |
        sed -n 's/^\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p'
}

# click_all_cells: clicks each of the grid's 100 cells once, row by row, as a subject would.
click_all_cells() {
    local box w h x y r c args=()
    box=$(grid_box)
    [ -n "$box" ] || fail "no se ve la cuadrícula"
    read -r w h x y <<<"$box"
    for r in 0 1 2 3 4 5 6 7 8 9; do
        for c in 0 1 2 3 4 5 6 7 8 9; do
            args+=(mousemove $((x + (16 * c + 6) * w / 156)) $((y + (14 * r + 6) * h / 138)) click 1 sleep 0.02)
        done
    done
    xdotool "${args[@]}"
    desktop_park_mouse
    wait_cells_still
}

# desktop_park_mouse: the pointer in the screen's bottom-right corner, where weston, which draws
# it into its screen, shows no more of it than its tip on the last pixel.
desktop_park_mouse() {
    # From the other corner: weston's X11 back end follows the pointer's moves, and takes its
    # place from a corner on.
    xdotool mousemove 0 0 mousemove $((SCREEN_W - 1)) $((SCREEN_H - 1))
}
