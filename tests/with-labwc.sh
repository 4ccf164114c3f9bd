#!/bin/bash
# with-labwc.sh DASHBOARD COMMAND...: runs COMMAND in a private headless
# labwc session set up as Raspberry Pi OS's desktop is: labwc (wlroots'
# headless backend, pixman renderer) with the window rule the repository
# gives for it (packaging/labwc/rc.xml) as its whole configuration, one
# 1280x400 output, a panel on the layer-shell's top layer, and the package's
# desktop entry started from the session's autostart as XDG autostart
# entries are, with DASHBOARD, the built program, in place of the installed
# one. Exports WAYLAND_DISPLAY (the socket's full path), PANEL_HEIGHT and
# PANEL_COLOUR (the panel's, RRGGBB) to the command. LABWC_PORTRAIT=1 makes
# the output a portrait panel's, 400x1280, that the desktop turns to
# landscape (wlr-randr --transform 90), as a bar panel cut from a portrait
# one is set up there.
set -euo pipefail

dashboard=$1
shift
source_dir=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
mkdir -m 700 "$dir/labwc" "$dir/runtime"
mkdir -p "$dir/config" "$dir/xdg/autostart" "$dir/home-config"

cp "$source_dir/packaging/labwc/rc.xml" "$dir/config/rc.xml"
sed -E "s#^(Exec|TryExec)=/usr/bin/gui_1280_400_random_dial\$#\1=$dashboard#" \
    "$source_dir/packaging/gui-1280-400-random-dial.desktop" \
    >"$dir/xdg/autostart/gui-1280-400-random-dial.desktop"

PANEL_HEIGHT=30 PANEL_COLOUR=ff0000
cat >"$dir/panel.yml" <<PANEL
bar:
  location: top
  layer: top
  height: $PANEL_HEIGHT
  background: ${PANEL_COLOUR}ff
PANEL

output="--custom-mode 1280x400"
[ "${LABWC_PORTRAIT:-}" != 1 ] || output="--custom-mode 400x1280 --transform 90"

# What Raspberry Pi OS's labwc autostart does, in its order: the outputs'
# modes (a headless output starts at 1280x720), the panel, then the XDG
# autostart entries. Only the entries of this private directory.
cat >"$dir/config/autostart" <<AUTOSTART
wlr-randr --output HEADLESS-1 $output
yambar --config "$dir/panel.yml" &
XDG_CONFIG_DIRS="$dir/xdg" XDG_CONFIG_HOME="$dir/home-config" dex --autostart --environment labwc
AUTOSTART

# labwc always sets up Xwayland, and will not start without the X sockets'
# directory; a fresh /tmp lacks it.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix

# XDG_SESSION_TYPE as a display manager sets it for a Wayland session.
env -i PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$dir/labwc" XDG_SESSION_TYPE=wayland \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    labwc -C "$dir/config" >"$dir/labwc.log" 2>&1 &
labwc=$!
trap 'kill "$labwc" 2>/dev/null || true; wait "$labwc" 2>/dev/null || true; rm -rf "$dir"' EXIT

socket=
# Well under a second; 20 s only catches a compositor that fails.
for _ in $(seq 400); do
    socket=$(compgen -G "$dir/labwc/wayland-[0-9]" | head -1 || true)
    [ -n "$socket" ] && break
    kill -0 "$labwc" 2>/dev/null || { cat "$dir/labwc.log" >&2; exit 1; }
    sleep 0.05
done
[ -n "$socket" ] || { echo "with-labwc.sh: labwc made no socket" >&2; cat "$dir/labwc.log" >&2; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$dir/runtime PANEL_HEIGHT PANEL_COLOUR
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "with-labwc.sh: labwc's log:" >&2; cat "$dir/labwc.log" >&2; }
exit "$status"
