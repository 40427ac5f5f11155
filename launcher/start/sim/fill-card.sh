#!/bin/sh
# Fills a card folder (default /mnt/SDCARD) with a few emulators and apps in
# the catalogue's folder format (Emus/NAME/config.json, Apps/NAME/config.json),
# ROM files with made-up names (one in Chinese, found by its initials) and a
# picture for each emulator and game, so the launcher has something to list
# and to search. Pictures are copied from the pictures folder given second
# (the built-in theme's skin). Files already there are kept.
set -eu
card=${1:-/mnt/SDCARD}
pictures=${2:-}
emulator() {  # folder label extensions games...
    name=$1 label=$2 ext=$3
    shift 3
    mkdir -p "$card/Emus/$name" "$card/Roms/$name" "$card/Imgs/$name"
    [ -e "$card/Emus/$name/config.json" ] || cat >"$card/Emus/$name/config.json" <<JSON
{
	"label": "$label",
	"icon": "icon.png",
	"launch": "launch.sh",
	"rompath": "../../Roms/$name",
	"imgpath": "../../Imgs/$name",
	"extlist": "$ext",
	"useswap": 0
}
JSON
    [ -e "$card/Emus/$name/launch.sh" ] || printf '#!/bin/sh\necho "%s: $1"\n' "$label" >"$card/Emus/$name/launch.sh"
    chmod +x "$card/Emus/$name/launch.sh"
    first_ext=${ext%%|*}
    for game in "$@"; do
        [ -e "$card/Roms/$name/$game.$first_ext" ] || head -c 4096 /dev/urandom >"$card/Roms/$name/$game.$first_ext"
        picture "$card/Imgs/$name/$game.png"
    done
    picture "$card/Emus/$name/icon.png"
}
app() {  # folder label description
    mkdir -p "$card/Apps/$1"
    [ -e "$card/Apps/$1/config.json" ] || cat >"$card/Apps/$1/config.json" <<JSON
{
	"label": "$2",
	"icon": "icon.png",
	"launch": "launch.sh",
	"description": "$3"
}
JSON
    [ -e "$card/Apps/$1/launch.sh" ] || printf '#!/bin/sh\necho "%s"\n' "$2" >"$card/Apps/$1/launch.sh"
    chmod +x "$card/Apps/$1/launch.sh"
    picture "$card/Apps/$1/icon.png"
}
picture() {
    [ -e "$1" ] || [ -z "$pictures" ] || [ ! -e "$pictures/ic-game.png" ] || cp "$pictures/ic-game.png" "$1"
}
emulator FC "Family Console" "nes|fds" "Moon Harbour" "Brick Rally" "Tiny Knight"
emulator GBA "Pocket Advance" "gba" "Star Courier" "Lantern Maze" "星际快递"
emulator MD "Mega Drive" "md|bin|gen" "Turbo Canyon" "Iron Gulls" "Frost Relay"
app Notes "Notes" "A small notebook"
app Clock "World Clock" "Time in five cities"
