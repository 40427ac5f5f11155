# The app store's server: a sample store (launcher/system/sim/sample-store.sh)
# served over HTTP on 127.0.0.1 port 80 by python3's http.server, listed in
# /mnt/SDCARD/System/storeurls.json and made the store address in
# system.json; "wget-ssl", the store's transfer program, is the host's wget
# behind a script (launcher/system/sim/wget-ssl) in /usr/bin.
echo "--- app store: a sample store on 127.0.0.1"
cp "$here/../launcher/system/sim/wget-ssl" /usr/bin/wget-ssl
"$here/../launcher/system/sim/sample-store.sh" "$sim/store" "$build/launcher/res/skin/icon-app-default.png"
python3 -m http.server 80 --bind 127.0.0.1 --directory "$sim/store" >>"$sim/store-server.log" 2>&1 &
keep_running $!
mkdir -p /mnt/SDCARD/System
printf '[{"name": "Sample store", "url": "127.0.0.1"}]\n' >/mnt/SDCARD/System/storeurls.json
python3 - /mnt/UDISK/system.json <<'PY'
import json, os, sys
path = sys.argv[1]
try:
    with open(path) as f:
        settings = json.load(f)
except (OSError, ValueError):
    settings = {}
settings["storeurl"] = "127.0.0.1"
with open(path + ".new", "w") as f:
    json.dump(settings, f)
os.replace(path + ".new", path)
PY
if wait_for 10 wget-ssl -q -O /dev/null http://127.0.0.1/store/cache.zip; then
    echo "store cache served: http://127.0.0.1/store/cache.zip"
else
    echo "the sample store is not served; see $sim/store-server.log"
fi
