#!/bin/bash
# Runs a command against a private headless Wayland compositor: sway, on
# wlroots (as the Raspberry Pi OS desktop's labwc and wayfire are), with its
# headless backend and pixman renderer, one 1280x400 output and no Xwayland,
# so that only a native Wayland client can show anything. Exports
# WAYLAND_DISPLAY (the socket's full path) and SWAYSOCK to the command.
#
# sway refuses to run as root; run as root, it runs as nobody, in a runtime
# directory of nobody's, and the command (root) reaches its sockets all the
# same. The command gets a runtime directory of its own.
set -euo pipefail

dir=$(mktemp -d)
chmod 755 "$dir"
mkdir -m 700 "$dir/sway" "$dir/runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir/sway"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cat >"$dir/config" <<'CONFIG'
xwayland disable
output HEADLESS-1 resolution 1280x400 position 0 0
default_border none
default_floating_border none
# The dashboard's window at its own size in the top left corner, as a
# desktop's window rule places it.
for_window [title="^MainWindow$"] floating enable, move position 0 0
CONFIG
chmod 644 "$dir/config"

env -i PATH="$PATH" XDG_RUNTIME_DIR="$dir/sway" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" sway -c "$dir/config" >"$dir/sway.log" 2>&1 &
sway=$!
trap 'kill "$sway" 2>/dev/null || true; wait "$sway" 2>/dev/null || true; rm -rf "$dir"' EXIT

socket= ipc=
# Some seconds on a busy machine; 20 s only catches a compositor that fails.
for _ in $(seq 400); do
    socket=$(compgen -G "$dir/sway/wayland-[0-9]" | head -1 || true)
    ipc=$(compgen -G "$dir/sway/sway-ipc.*.sock" | head -1 || true)
    [ -n "$socket" ] && [ -n "$ipc" ] && break
    kill -0 "$sway" 2>/dev/null || { cat "$dir/sway.log" >&2; exit 1; }
    sleep 0.05
done
[ -n "$socket" ] && [ -n "$ipc" ] || { echo "with-sway.sh: sway made no sockets" >&2; cat "$dir/sway.log" >&2; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY=$socket SWAYSOCK=$ipc XDG_RUNTIME_DIR=$dir/runtime
"$@"
