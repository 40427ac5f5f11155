# farglass, the game-streaming front end, started in its folder (a copy of
# its generated skin and font) as the launcher starts apps, with the outside
# client's stand-in on the search path as "moonlight" (its runs are logged in
# $sim/moonlight.log; a stream ends by itself after five seconds). The host
# address on the sample storage (/mnt/UDISK/moonlight.json) makes it pair at
# once: the stand-in shows a PIN, pairs and lists three apps, which farglass
# shows as its grid. Each state it shows is kept as a PNG frame in
# $build/apps/streaming/frames. Headless, it is stopped once the grid shows
# (SIGTERM, so it saves its settings); in a window it runs until it is left
# (keys: arrows, space chooses, left Ctrl goes back, Escape the settings).
streaming=$(cd "$build/apps/streaming" && pwd)
app="$sim/farglass"
echo "--- farglass, the game-streaming front end, with the stand-in client"
mkdir -p "$app" "$sim/bin" "$sim/moonlight-scripts" "$streaming/frames"
cp -RL "$streaming/res/." "$app/"
ln -sf "$streaming/moonlight_standin" "$sim/bin/moonlight"
printf 'streaming\n@sleep 5000\n' >"$sim/moonlight-scripts/stream"
rm -f "$streaming"/frames/farglass-*.png
# Run in a subshell of its own, which becomes farglass.
run_farglass() {
    cd "$app" && PATH="$sim/bin:$PATH" MOONLIGHT_STANDIN_LOG="$sim/moonlight.log" \
        MOONLIGHT_STANDIN_SCRIPTS="$sim/moonlight-scripts" FARGLASS_FRAMES="$streaming/frames" \
        SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$streaming/farglass"
}
if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
    run_farglass &
    pid=$!
    wait_for 20 test -e "$streaming/frames/farglass-grid.png"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
else
    (run_farglass)
fi
echo "the client's runs: $(sed -n 's/.*"argv":\[\([^]]*\)\].*/\1/p' "$sim/moonlight.log" | tr '\n' ' ')"
echo "frames kept: $(cd "$streaming/frames" && ls farglass-*.png 2>/dev/null | tr '\n' ' ')"
echo "settings saved: $(tr -d '\n\t' </mnt/UDISK/moonlight.json)"
