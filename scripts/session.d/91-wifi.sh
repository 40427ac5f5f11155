# The Wi-Fi client on the simulated device, which has no radio: wifisim
# (launcher/system/sim) runs the launcher's start-up with the Wi-Fi switch
# and then with the hotspot switch set, the radio tools being recording
# stand-ins ($sim/wifi-startup.log), then the Wi-Fi list against a fake
# wpa_supplicant control socket through Debian's wpa_cli: the scanned
# networks are listed, the open one connects by its row, the protected one
# with a passphrase (given as the keyboard gives it) through its PSK. The
# lists are kept as wifi-list.png, wifi-open.png and wifi-protected.png in
# $build/launcher/system/frames.
# (The sandbox has a recording stub in wpa_cli's place; the build keeps a
# copy of the real one.)
wifisim="$build/launcher/system/wifisim"
wpa_cli="$build/launcher/system/realtools/wpa_cli"
if [ -x "$wifisim" ] && [ -d /usr/kavlon/res/skin ] && [ -x "$wpa_cli" ]; then
    echo "--- Wi-Fi: start-up modes and the Wi-Fi list against a fake wpa_supplicant"
    frames="$build/launcher/system/frames"
    mkdir -p "$frames"
    tools="$sim/wifi-tools"
    mkdir -p "$tools"
    : >"$sim/wifi-startup.log"
    for tool in ifconfig killall wpa_supplicant udhcpc hostapd udhcpd; do
        printf '#!/bin/sh\necho "%s $*" >>"$WIFI_TOOL_LOG"\n' "$tool" >"$tools/$tool"
        chmod +x "$tools/$tool"
    done
    printf '#!/bin/sh\nexec "%s" "$@"\n' "$wpa_cli" >"$tools/wpa_cli"
    chmod +x "$tools/wpa_cli"
    (cd /usr/kavlon/bin && WIFI_TOOL_LOG="$sim/wifi-startup.log" PATH="$tools:$PATH" \
        SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software exec "$wifisim" "$frames") >"$sim/wifisim.log" 2>&1
    status=$?
    echo "start-up's radio commands:"
    sed 's/^/  /' "$sim/wifi-startup.log"
    grep '^wifisim: ' "$sim/wifisim.log" | sed 's/^wifisim: //'
    echo "wifisim ended ($status)"
fi
