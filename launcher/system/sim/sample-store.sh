#!/bin/sh
# A sample app store for the simulated device, made under $1 as a store
# server serves it: store/cache.zip (the store cache: the index, one
# category, its icons) and store/packages/<package>.zip for each package.
set -eu
root=$1
icon=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/store/packages" "$work/cache/.cache/icons"

cat >"$work/cache/.cache/index.json" <<'JSON'
{"count": 1, "package": "sample", "label": "Sample store", "list": [
 {"package": "tools", "label": "Tools", "description": "Small helpers for the device"}]}
JSON
cat >"$work/cache/.cache/tools.json" <<'JSON'
{"count": 1, "package": "tools", "label": "Tools", "description": "Small helpers for the device", "list": [
 {"package": "hello-store", "label": "Hello Store", "size": 1024,
  "description": "A sample application installed from the store: it writes a line to its log and ends."}]}
JSON
if [ -n "$icon" ] && [ -f "$icon" ]; then
    cp "$icon" "$work/cache/.cache/icons/tools.png"
    cp "$icon" "$work/cache/.cache/icons/hello-store.png"
fi
(cd "$work/cache" && rm -f "$root/store/cache.zip" && zip -qr "$root/store/cache.zip" .cache)

mkdir -p "$work/pkg/hello-store"
cat >"$work/pkg/hello-store/config.json" <<'JSON'
{"label": "Hello Store", "package": "hello-store", "launch": "launch.sh", "description": "From the store"}
JSON
printf '#!/bin/sh\necho "hello from the store" >>/tmp/hello-store.log\n' >"$work/pkg/hello-store/launch.sh"
chmod +x "$work/pkg/hello-store/launch.sh"
(cd "$work/pkg" && rm -f "$root/store/packages/hello-store.zip" && zip -qr "$root/store/packages/hello-store.zip" hello-store)
