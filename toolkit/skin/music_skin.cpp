// The music player's own images, drawn over the toolkit's default skin in
// the same palette: the browser's row icons (an audio file in place of the
// toolkit's video icon, the file playing and the file paused), the SELECT
// hint of its status bar, and the play window's default cover, progress
// bar, buttons and key hints.
//
// Geometry the player gives: row icons of 56 x 56 on 96-pixel rows, drawn
// left of the label; the hint centred in the 70-pixel status bar beside the
// toolkit's hints (44 pixels high like them). The play window: a 400 x 400
// cover box; 96-pixel buttons 120 pixels apart from x 585, with their hints
// 90 pixels lower (X, L and R 48 wide, centred under their buttons; START
// and SELECT as wide as theirs); the bar from x 530 to the end time at
// x 1141, the times 26 pixels below its top.
#include "musicart.h"

namespace skinart {

namespace {

constexpr Uint32 kPauseCircle = 0xE035;
constexpr Uint32 kPlayCircle = 0xE038;

void audioIcon(Canvas& c, Fonts& f) {
    gradientGlyph(c, f, kMusicNote, rgb(0x8FD8FF), rgb(0x4A7FE0));
}

// The playing and paused rows: a glow of the state's colour behind its glyph.
void stateIcon(Canvas& c, Fonts& f, Uint32 glyph, Rgba colour) {
    int w = c.width(), h = c.height();
    c.paint(Mask::circle(w, h, centreX(c), centreY(c), w / 2.0f - 2).blurred(3), solid(faded(colour, 0.25f)));
    gradientGlyph(c, f, glyph, colour, faded(colour, 0.80f));
}
void playingIcon(Canvas& c, Fonts& f) {
    stateIcon(c, f, kPlayCircle, kAccent);
}
void pausedIcon(Canvas& c, Fonts& f) {
    stateIcon(c, f, kPauseCircle, kAmber);
}

// A key hint: a pad button's name on a pill, as the toolkit's MENU hint.
void tipPill(Canvas& c, Fonts& f, const char* name) {
    namePill(c, f, name, 15, {0.20f, 0.30f, 1.0f});
}
void tipSelect(Canvas& c, Fonts& f) {
    tipPill(c, f, "SELECT");
}
void tipStart(Canvas& c, Fonts& f) {
    tipPill(c, f, "START");
}
void tipX(Canvas& c, Fonts& f) {
    tipPill(c, f, "X");
}
void tipL(Canvas& c, Fonts& f) {
    tipPill(c, f, "L");
}
void tipR(Canvas& c, Fonts& f) {
    tipPill(c, f, "R");
}

constexpr Uint32 kShuffle = 0xE043;
constexpr Uint32 kRepeat = 0xE040;
constexpr Uint32 kRepeatOne = 0xE041;
constexpr Uint32 kQueueMusic = 0xE03D;

void coverDefault(Canvas& c, Fonts& f) {
    tile(c, f, kAlbum, faded(kWhite, 0.70f));
}

}  // namespace

const std::vector<SkinImage>& musicSkin() {
    static const std::vector<SkinImage> kImages = {
        {"skin/ic-video.png", 56, 56, audioIcon},
        {"skin/ic-playing.png", 56, 56, playingIcon},
        {"skin/ic-paused.png", 56, 56, pausedIcon},
        {"skin/tips-SELECT.png", 84, 44, tipSelect},
        {"skin/cover-default.png", 400, 400, coverDefault},
        {"skin/progress-bg-n.png", 670, 12, track<false>},
        {"skin/progress-slider-left-n.png", 6, 12, fillLeft<false>},
        {"skin/progress-slider-middle-n.png", 4, 12, fillMiddle<false>},
        {"skin/progress-slider-right-n.png", 12, 12, fillRight<false>},
        {"skin/btn-random-n.png", 96, 96, button<kShuffle, Look::Normal>},
        {"skin/btn-sequence-n.png", 96, 96, button<kRepeat, Look::Normal>},
        {"skin/btn-single-cycle-n.png", 96, 96, button<kRepeatOne, Look::Normal>},
        {"skin/btn-prev-n.png", 96, 96, button<kSkipPrevious, Look::Normal>},
        {"skin/btn-play-n.png", 96, 96, button<kPlay, Look::Focused>},
        {"skin/btn-pause-n.png", 96, 96, button<kPause, Look::Focused>},
        {"skin/ic-next-n.png", 96, 96, button<kSkipNext, Look::Normal>},
        {"skin/btn-playlist-n.png", 96, 96, button<kQueueMusic, Look::Normal>},
        {"skin/tips-x.png", 48, 44, tipX},
        {"skin/tips-L.png", 48, 44, tipL},
        {"skin/tips-START.png", 96, 44, tipStart},
        {"skin/tips-R.png", 48, 44, tipR},
    };
    return kImages;
}

}  // namespace skinart
