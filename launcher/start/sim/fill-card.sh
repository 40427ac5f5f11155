#!/bin/sh
# Fills a card folder (default /mnt/SDCARD) with what every main screen of the
# launcher shows: emulators (Emus/NAME/config.json) with ROM folders, ROM
# files with made-up names (one in Chinese, found by its initials) and a
# picture per game, a "Best" collection, apps and ports (Apps/NAME,
# Ports/NAME), favourites, a recent list and the feature switches
# (features.json). Launch scripts are harmless fakes: they print what they
# would run and end.
# With a pictures folder given second (the built-in theme's skin), every
# entry and game gets pictures, drawn with ffmpeg (a gradient with the name
# on it), or without ffmpeg copied from that folder. Files already there are
# kept.
set -eu
card=${1:-/mnt/SDCARD}
pictures=${2:-}
# The theme's own font beside its skin draws every name (Chinese too).
font=${pictures:+$pictures/../regular.ttf}
[ -n "$font" ] && [ -e "$font" ] || font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
label_file=$(mktemp)
trap 'rm -f "$label_file"' EXIT

# picture FILE WIDTH HEIGHT FROM TO TEXT SIZE [CANVAS_W CANVAS_H [X Y]]: a
# diagonal gradient between two colours with TEXT in its middle; with a
# canvas size, placed on a transparent canvas of that size (centred, or at
# X, Y), as the launcher's icon boxes expect a margin around the picture.
picture() {
    [ ! -e "$1" ] && [ -n "$pictures" ] || return 0
    if command -v ffmpeg >/dev/null 2>&1 && [ -e "$font" ]; then
        # The text from a file: names may hold quotes and colons.
        printf '%s' "$6" >"$label_file"
        canvas=""
        [ -z "${8:-}" ] || canvas=",format=rgba,pad=$8:$9:${10:-(ow-iw)/2}:${11:-(oh-ih)/2}:color=0x00000000"
        ffmpeg -nostdin -v error -y -f lavfi \
            -i "gradients=s=$2x$3:c0=$4:c1=$5:x0=0:y0=0:x1=$2:y1=$3:d=1,drawtext=fontfile=$font:textfile=$label_file:fontcolor=white:fontsize=$7:x=(w-tw)/2:y=(h-th)/2:shadowx=2:shadowy=2$canvas" \
            -frames:v 1 "$1" </dev/null
    elif [ -e "$pictures/ic-game.png" ]; then
        cp "$pictures/ic-game.png" "$1"
    fi
}

# A fake launch script: what it would run, on its standard output.
fake_launch() { # file what
    [ -e "$1" ] || printf '#!/bin/sh\necho "%s would run now${1:+: $1}"\n' "$2" >"$1"
    chmod +x "$1"
}

# emulator KIND FOLDER LABEL EXTENSIONS FROM TO GAMES...: KIND is Emus (an
# icon and a poster) or Best (one large picture, as the Bests tab shows it);
# the ROMs go to Roms/FOLDER, the pictures to Imgs/FOLDER.
emulator() {
    kind=$1 name=$2 label=$3 ext=$4 from=$5 to=$6
    shift 6
    mkdir -p "$card/$kind/$name" "$card/Roms/$name" "$card/Imgs/$name"
    poster='"icon": "poster.png",'
    [ "$kind" = Emus ] || poster=""
    [ -e "$card/$kind/$name/config.json" ] || cat >"$card/$kind/$name/config.json" <<JSON
{
	"label": "$label",
	"icontop": "icon.png",$poster
	"launch": "launch.sh",
	"rompath": "../../Roms/$name",
	"imgpath": "../../Imgs/$name",
	"extlist": "$ext",
	"useswap": 0
}
JSON
    fake_launch "$card/$kind/$name/launch.sh" "The $label emulator"
    if [ "$kind" = Emus ]; then
        picture "$card/$kind/$name/icon.png" 140 140 "$from" "$to" "$name" 40 180 180
        picture "$card/$kind/$name/poster.png" 250 250 "$to" "$from" "$label" 24
    else
        picture "$card/$kind/$name/icon.png" 500 500 "$from" "$to" "$label" 56
    fi
    first_ext=${ext%%|*}
    for game in "$@"; do
        [ -e "$card/Roms/$name/$game.$first_ext" ] || head -c 4096 /dev/urandom >"$card/Roms/$name/$game.$first_ext"
        picture "$card/Imgs/$name/$game.png" 300 400 "$from" "$to" "$game" 30
    done
}

# app KIND FOLDER LABEL DESCRIPTION FROM TO: KIND is Apps (an icon) or Ports
# (a picture for the whole grid cell, the label's strip left clear), each
# with a poster for the carousel.
app() {
    mkdir -p "$card/$1/$2"
    [ -e "$card/$1/$2/config.json" ] || cat >"$card/$1/$2/config.json" <<JSON
{
	"label": "$3",
	"icontop": "icon.png",
	"icon": "poster.png",
	"launch": "launch.sh",
	"description": "$4"
}
JSON
    fake_launch "$card/$1/$2/launch.sh" "$3"
    if [ "$1" = Ports ]; then
        picture "$card/$1/$2/icon.png" 255 160 "$5" "$6" "$3" 30 295 270 20 15
    else
        picture "$card/$1/$2/icon.png" 140 140 "$5" "$6" "$3" 22 180 180
    fi
    picture "$card/$1/$2/poster.png" 250 250 "$6" "$5" "$3" 28
}

emulator Emus FC "Family Console" "nes|fds" 0x7a1f2b 0xe0564b "Moon Harbour" "Brick Rally" "Tiny Knight"
emulator Emus GBA "Pocket Advance" "gba" 0x2b1f7a 0x7b6be0 "Star Courier" "Lantern Maze" "星际快递"
emulator Emus MD "Mega Drive" "md|bin|gen" 0x103d2a 0x3fbf7f "Turbo Canyon" "Iron Gulls" "Frost Relay"
emulator Emus PCE "Core Engine" "pce" 0x5a3a08 0xe0a030 "Comet Ward" "Paper Lanterns"
emulator Best CLASSICS "Classics" "zip" 0x3a0a4a 0xc05fd0 "Golden Orchard" "Clockwork Bay" "Silver Kite"
emulator Best ARCADEHITS "Arcade Hits" "zip" 0x4a0a0a 0xd05f3f "Neon Alley" "Pixel Derby"
emulator Best PUZZLES "Puzzle Box" "zip" 0x0a3a4a 0x3fb0d0 "Four Gardens" "Quiet Tiles"
app Apps Notes "Notes" "A small notebook" 0x1a4a5a 0x4fb0c8
app Apps Clock "World Clock" "Time in five cities" 0x4a3a1a 0xc8a04f
app Apps Weather "Weather" "Tomorrow's sky" 0x1a2a5a 0x6f8fe0
app Ports Caverns "Caverns" "A cave explorer" 0x2a2a2a 0x8a8a8a
app Ports Rally "Desert Rally" "Racing on sand" 0x5a2a0a 0xe08a3f

# The sample emulator and app the card comes with (sim/device).
if [ -d "$card/Emus/Sample" ]; then
    picture "$card/Emus/Sample/icon.png" 140 140 0x3a3a3a 0x9a9aaa SMP 40 180 180
    picture "$card/Emus/Sample/poster.png" 250 250 0x9a9aaa 0x3a3a3a "Sample System" 24
    mkdir -p "$card/Imgs/SAMPLE"
    for rom in "$card"/Roms/SAMPLE/*.smp; do
        [ -e "$rom" ] || continue
        game=$(basename "$rom" .smp)
        picture "$card/Imgs/SAMPLE/$game.png" 300 400 0x3a3a3a 0x9a9aaa "$game" 30
    done
fi
if [ -d "$card/Apps/Hello" ]; then
    picture "$card/Apps/Hello/icon.png" 140 140 0x1a5a2a 0x5fd08f Hello 26 180 180
    picture "$card/Apps/Hello/poster.png" 250 250 0x5fd08f 0x1a5a2a Hello 28
fi

# Favourites (newest first by "order") and the recent list, as the launcher
# writes them.
roms=$card/Roms
if [ ! -e "$roms/favourite2.json" ]; then
    {
        printf '{"label":"Moon Harbour","launch":"%s/Emus/FC/launch.sh","rompath":"%s/FC/Moon Harbour.nes","imgpath":"%s/Imgs/FC/Moon Harbour.png","sublabel":"Family Console","type":23,"order":2}\n' "$card" "$roms" "$card"
        printf '{"label":"Star Courier","launch":"%s/Emus/GBA/launch.sh","rompath":"%s/GBA/Star Courier.gba","imgpath":"%s/Imgs/GBA/Star Courier.png","sublabel":"Pocket Advance","type":23,"order":1}\n' "$card" "$roms" "$card"
        printf '{"label":"Notes","launch":"%s/Apps/Notes/launch.sh","sublabel":"A small notebook","type":3,"order":0}\n' "$card"
    } >"$roms/favourite2.json"
fi
if [ ! -e "$roms/recentlist.json" ]; then
    {
        printf '{"label":"Turbo Canyon","rompath":"%s/MD/Turbo Canyon.md","imgpath":"%s/Imgs/MD/Turbo Canyon.png","launch":"%s/Emus/MD/launch.sh","type":23}\n' "$roms" "$card" "$card"
        printf '{"label":"Brick Rally","rompath":"%s/FC/Brick Rally.nes","imgpath":"%s/Imgs/FC/Brick Rally.png","launch":"%s/Emus/FC/launch.sh","type":23}\n' "$roms" "$card" "$card"
        printf '{"label":"World Clock","launch":"%s/Apps/Clock/launch.sh","type":3}\n' "$card"
    } >"$roms/recentlist.json"
fi

# The card's feature switches: Bluetooth on; no suspend on idleness (the
# simulated device's keyboard and scripted pad never reach the key daemon,
# which would otherwise take the device for idle).
[ -e "$card/features.json" ] || printf '{\n\t"bluetooth": 1,\n\t"suspend": 0,\n\t"battemp": 1\n}\n' >"$card/features.json"
