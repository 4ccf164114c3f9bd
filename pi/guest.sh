# Sourced by the scripts that run inside the emulated boards (pi/toggler-init,
# pi/dashboard-init, pi/install-check): what they share. They report to the
# host on the serial console in PI-* lines, each declared in pi/check.py.

now() { cut -d' ' -f1 /proc/uptime; }

# boot_arg NAME: the value of pi.NAME= on the kernel's command line.
boot_arg() { sed -n "s/.*pi\.$1=\([^ ]*\).*/\1/p" /proc/cmdline; }

# initramfs_start: what an initramfs's /init does first: busybox's tools,
# the kernel's file systems, and the modules the board needs to power off
# (listed in /lib/modules/poweroff, in order).
initramfs_start() {
    export PATH=/bin
    /bin/busybox --install -s /bin
    mount -t proc proc /proc
    mount -t sysfs sysfs /sys
    mount -t devtmpfs devtmpfs /dev
    mount -t debugfs debugfs /sys/kernel/debug
    mkdir -p /tmp
    load_modules poweroff
}

# load_modules SET: the kernel modules listed in /lib/modules/SET, in order.
load_modules() {
    local module
    for module in $(cat /lib/modules/$1); do
        insmod /lib/modules/$module.ko
    done
}

# The kernel's trace of GPIO levels and directions, for the host to time pin 40.
trace=/sys/kernel/debug/tracing
gpio_trace_on() {
    echo 1 >$trace/events/gpio/gpio_value/enable
    echo 1 >$trace/events/gpio/gpio_direction/enable
    echo 1 >$trace/tracing_on
}
gpio_trace_report() { grep ' gpio_' $trace/trace | sed 's/^/PI-TRACE /'; }

# pin_sample MARKER: who holds pin 40 (GPIO21), as what, at which level.
pin_sample() { echo "$1 $(now) $(grep 'GPIO21 ' /sys/kernel/debug/gpio)"; }

# pin_samples MARKER COUNT: COUNT of them, half a second apart.
pin_samples() {
    local i=0
    while [ $i -lt "$2" ]; do
        sleep 0.5
        pin_sample "$1"
        i=$((i + 1))
    done
}

# bench_stats LABEL PID: each of PID's threads' time on the core
# (schedstat, ns of guest time) with its name, and the core's own time,
# idle included (/proc/stat), for pi/check.py figures.
bench_stats() {
    local task
    echo "PI-CPU $1 $(now) $(head -1 /proc/stat)"
    for task in /proc/"$2"/task/*; do
        echo "PI-TASK $1 ${task##*/} $(cut -d' ' -f1 "$task/schedstat") $(cat "$task/comm")"
    done
}

# bench_observe PID OBSERVE_S [SETTLE_S]: PID's CPU over OBSERVE_S and, with
# SETTLE_S, over OBSERVE_S again SETTLE_S later ("warm"); then its peak and
# current memory.
bench_observe() {
    bench_stats begin "$1"
    sleep "$2"
    bench_stats end "$1"
    if [ -n "$3" ]; then
        sleep "$3"
        bench_stats warm-begin "$1"
        sleep "$2"
        bench_stats warm-end "$1"
    fi
    echo "PI-MEMORY $(grep -E 'VmHWM|VmRSS' "/proc/$1/status" | tr -s ' \t' ' ' | tr '\n' ' ')"
}

# stderr_report NAME FILE: a program's stderr, one PI-ERR line each.
stderr_report() { sed "s/^/PI-ERR $1 /" "$2"; }

# wait_for SECONDS COMMAND...: polls COMMAND every POLL_S (0.2) seconds until
# it succeeds or SECONDS have passed by the guest's clock.
wait_for() {
    local deadline=$(($(cut -d. -f1 /proc/uptime) + $1))
    shift
    while ! "$@"; do
        [ "$(cut -d. -f1 /proc/uptime)" -lt $deadline ] || return 1
        sleep "${POLL_S:-0.2}"
    done
}

# drawn: a frame of the dashboard is on the screen: the bottom-right pixel
# (the status bar, drawn last when the whole window is copied to the screen)
# is no longer the black the framebuffer starts with or was cleared to.
drawn() {
    [ "$(dd if=/dev/fb0 bs=4 count=1 skip=$((1280 * 400 - 1)) 2>/dev/null | od -An -tx4 | tr -d ' ')" != 00000000 ]
}
clear_screen() { dd if=/dev/zero of=/dev/fb0 bs=5120 count=400 2>/dev/null; }

# kms_drawn: the dashboard has put a frame on a KMS screen: the DRM core
# lists a framebuffer it made (eglfs makes its first at its first frame and
# puts it on the screen at once). Needs debugfs.
kms_drawn() { grep -qs 'allocated by = gui_1280_400_ra' /sys/kernel/debug/dri/*/framebuffer; }
