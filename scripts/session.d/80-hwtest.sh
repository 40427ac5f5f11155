# The hardware test tools, briefly: the GPU test on this host's software GLES
# with a 1280x720 frame buffer in memory, and the SDL 1.2 tearing test until
# it is stopped (SDL 1.2 has no offscreen driver: dummy stands in for it).
echo "--- gpuspin (20 frames on software GLES) and barscroll (2 s)"
KAVLON_FB=fake:1280x720x32 KAVLON_EGL=surfaceless MESA_SHADER_CACHE_DISABLE=true \
    "$build/tools/hwtest/gpuspin/gpuspin" --fsaa 0 --maxframe 20 | grep -E "FPS|Quit"
if [ "${SDL_VIDEODRIVER:-}" = offscreen ]; then
    SDL_VIDEODRIVER=dummy "$build/tools/hwtest/barscroll/barscroll" 200 &
else
    "$build/tools/hwtest/barscroll/barscroll" 200 &
fi
barscroll_pid=$!
sleep 2
kill -TERM "$barscroll_pid"
wait "$barscroll_pid"
