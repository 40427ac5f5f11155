# The system page's work on the simulated device: systemsim
# (launcher/system/sim) applies the sample card's theme through the theme
# list (the list drawn in it kept as theme.png), edits
# /etc/wifi/hostapd.conf through the hotspot page and turns the access
# point on, the radio tools and "reboot" being recording stand-ins
# ($sim/system-tools.log), then runs the factory reset and counts the
# card's games before and after it. The frames are kept in
# $build/launcher/system/frames.
systemsim="$build/launcher/system/systemsim"
if [ -x "$systemsim" ] && [ -d /usr/kavlon/res/skin ]; then
    echo "--- System page: theme, hotspot and factory reset"
    frames="$build/launcher/system/frames"
    mkdir -p "$frames"
    sample_hostapd_conf
    tools="$sim/system-tools"
    mkdir -p "$tools"
    : >"$sim/system-tools.log"
    for tool in ifconfig killall wpa_supplicant udhcpc hostapd udhcpd reboot; do
        printf '#!/bin/sh\necho "%s $*" >>"$SYSTEM_TOOL_LOG"\n' "$tool" >"$tools/$tool"
        chmod +x "$tools/$tool"
    done
    (cd /usr/kavlon/bin && SYSTEM_TOOL_LOG="$sim/system-tools.log" PATH="$tools:$PATH" \
        SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software exec "$systemsim" "$frames") >"$sim/systemsim.log" 2>&1
    status=$?
    grep '^systemsim: ' "$sim/systemsim.log" | sed 's/^systemsim: //'
    echo "hostapd.conf after the reset:"
    sed -e 's/^wpa_passphrase=.*/wpa_passphrase=(kept)/' -e 's/^/  /' /etc/wifi/hostapd.conf
    echo "radio and restart commands:"
    sed 's/^/  /' "$sim/system-tools.log"
    echo "systemsim ended ($status)"
fi
