# The settings store's loading bar and in-game menu as an emulator front end
# shows them, through their test entry gamemenutest. Their images and font
# (drawn by the build) go to the device's resource folder /usr/kavlon/res.
# The bar runs its three seconds; then a scripted pad (the fake input
# devices, KAVLON_EVDEV) walks the menu: into the save view, saving slot 1
# (its thumbnail is the snapshot, ./thumb.png), back, and out by "Netplay".
# The toolkit's background stands in for the game's picture.
menures="$build/settings/menu-res"
frontend="$sim/frontend"
if [ -d "$menures/skin" ]; then
    echo "--- gamemenutest: the loading bar, then the in-game menu with a scripted pad"
    mkdir -p /usr/kavlon/res "$frontend"
    cp -r "$menures/skin" "$menures/regular.ttf" "$menures/full.ttf" /usr/kavlon/res/
    cp "$build/toolkit/default-skin/skin/bg.png" "$frontend/test.png"
    cat >"$sim/gamemenu.pad" <<'PAD'
device event0 0003 045e 028e 0110 Simulated Pad
pause 600
abs event0 17 1 ; abs event0 17 0
pause 600
key event0 305 1 ; key event0 305 0
pause 600
abs event0 16 1 ; abs event0 16 0
pause 600
key event0 305 1 ; key event0 305 0
pause 1200
key event0 304 1 ; key event0 304 0
pause 600
abs event0 17 -1 ; abs event0 17 0
pause 400
abs event0 17 -1 ; abs event0 17 0
pause 400
abs event0 17 -1 ; abs event0 17 0
pause 800
key event0 305 1 ; key event0 305 0
PAD
    (cd "$frontend" && "$build/settings/gamemenutest" 0) | grep -E "^(show progress bar at|progress 100/100|hide progress bar)"
    (cd "$frontend" && KAVLON_EVDEV="fake:$sim/gamemenu.pad" "$build/settings/gamemenutest" 1) |
        grep -E "^(add device|save thumb|NetPlay|OldMenu|ShowMenu)"
fi
