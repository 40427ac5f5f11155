# The Wi-Fi RF test tool's command list (no Wi-Fi driver here).
echo "--- xqv help"
"$build/tools/wlan/xqv" help
