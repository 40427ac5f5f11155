// Writes a skin: every image of one skin table as PNG below an output
// folder, and (but for a widget package) the program font (Latin and CJK)
// as "regular.ttf" and "full.ttf" beside them.
//
//   panora_skingen [--table NAME]... [--full-font FILE] OUTDIR ICON-FONT LETTER-FONT TEXT-FONT
//
// The tables: "toolkit", the toolkit's default skin (the default),
// "gamemenu", the settings store's in-game menu and loading bar,
// "streaming", the streaming front end's own images, "photos", the photo
// viewer's own images, "books", the book reader's (over the viewer's),
// "video", the video player's own images, "music", the music player's own
// images, "musicvis", its effects, "musicwidget", the music service's widget
// of the on-screen display, and "launcher", the launcher's built-in theme.
// Several tables go into one folder in the order given (a program's skin
// over the toolkit's). "full.ttf" is TEXT-FONT too unless --full-font names
// a font of more scripts.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "skinart.h"

namespace fs = std::filesystem;

namespace {

bool writeImage(const fs::path& out, const skinart::SkinImage& entry, skinart::Fonts& fonts) {
    skinart::Canvas canvas(entry.width, entry.height);
    entry.draw(canvas, fonts);
    SDL_Surface* image = canvas.image();
    fs::path path = out / entry.name;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    bool ok = image && IMG_SavePNG(image, path.c_str()) == 0;
    if (!ok)
        fprintf(stderr, "panora_skingen: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(image);
    return ok;
}

bool copyFont(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    if (error)
        fprintf(stderr, "panora_skingen: cannot copy %s to %s: %s\n", from.c_str(), to.c_str(),
                error.message().c_str());
    return !error;
}

struct Table {
    const char* name;
    const std::vector<skinart::SkinImage>& (*images)();
    bool withFonts;  // the program font beside the images
};

const Table kTables[] = {
    {"toolkit", skinart::toolkitSkin, true},
    {"gamemenu", skinart::gameMenuSkin, true},
    {"streaming", skinart::streamingSkin, true},
    {"photos", skinart::photosSkin, true},
    {"books", skinart::booksSkin, true},
    {"video", skinart::videoSkin, true},
    {"music", skinart::musicSkin, true},
    {"musicvis", skinart::musicVisSkin, true},
    // A widget package: its pictures only (the font is the device's).
    {"musicwidget", skinart::musicWidgetSkin, false},
    {"launcher", skinart::launcherSkin, true},
};

const char kUsage[] =
    "usage: panora_skingen [--table "
    "toolkit|gamemenu|streaming|photos|books|video|music|musicvis|musicwidget|launcher]... "
    "[--full-font FILE] OUTDIR ICON-FONT LETTER-FONT TEXT-FONT\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<const Table*> tables;
    while (argc >= 3 && strcmp(argv[1], "--table") == 0) {
        const Table* table = nullptr;
        for (const Table& t : kTables)
            if (strcmp(argv[2], t.name) == 0)
                table = &t;
        if (!table) {
            fprintf(stderr, "panora_skingen: no table %s\n%s", argv[2], kUsage);
            return 2;
        }
        tables.push_back(table);
        argc -= 2;
        argv += 2;
    }
    const char* fullFont = nullptr;
    if (argc >= 3 && strcmp(argv[1], "--full-font") == 0) {
        fullFont = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc != 5) {
        fputs(kUsage, stderr);
        return 2;
    }
    if (tables.empty())
        tables.push_back(&kTables[0]);
    fs::path out = argv[1];
    if (TTF_Init() != 0) {
        fprintf(stderr, "panora_skingen: %s\n", TTF_GetError());
        return 1;
    }
    bool ok = true;
    {
        skinart::Fonts fonts(argv[2], argv[3]);
        if (!fonts.icons(32) || !fonts.letters(24)) {
            fprintf(stderr, "panora_skingen: cannot open %s or %s: %s\n", argv[2], argv[3], TTF_GetError());
            ok = false;
        }
        for (const Table* table : tables)
            for (const skinart::SkinImage& entry : table->images()) ok = ok && writeImage(out, entry, fonts);
    }
    TTF_Quit();
    bool withFonts = false;
    for (const Table* table : tables) withFonts = withFonts || table->withFonts;
    if (withFonts)
        ok = ok && copyFont(argv[4], out / "regular.ttf") &&
             copyFont(fullFont ? fullFont : argv[4], out / "full.ttf");
    return ok ? 0 : 1;
}
