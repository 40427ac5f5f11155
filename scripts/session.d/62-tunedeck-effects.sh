# The music player's effect folders where the play window lists them,
# "/usr/kavlon/apps/tunedeck/skin/vis": "fft1", the spectrum, and "wave1",
# the waveform (their pictures, drawn by the build, come with the program
# folder too, from which the window loads them). The play window of the next
# step then shows the spectrum's bars with falling peaks over the blurred
# cover; L2 and R2 switch between the effects.
music=$(cd "$build/apps/music" && pwd)
if [ -d "$music/tunedeck-folder/skin/vis" ]; then
    echo "--- tunedeck's effects in /usr/kavlon/apps/tunedeck/skin/vis"
    mkdir -p /usr/kavlon/apps/tunedeck/skin
    rm -rf /usr/kavlon/apps/tunedeck/skin/vis
    cp -r "$music/tunedeck-folder/skin/vis" /usr/kavlon/apps/tunedeck/skin/
    echo "effects: $(ls /usr/kavlon/apps/tunedeck/skin/vis | tr '\n' ' ')"
fi
