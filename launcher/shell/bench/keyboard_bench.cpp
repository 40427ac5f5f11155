// The launcher's keyboard window on the software renderer in the built-in
// theme, CPU time of the process: one keystroke (the pad's A pressed on a
// character key and released, read through wait_event, the text line of 127
// characters drawn anew, the frame presented), against a floor measured in
// the same run: a frame of the same window with nothing changed.
#include <stdio.h>
#include <unistd.h>

#include <string>

#include <panora/inputcore.h>
#include <panora/screen.h>

#include "benchscreen.h"
#include "cputime.h"
#include "portico/keyboard.h"
#include "portico/theme.h"
#include "quiet.h"
#include "testsupport/sandbox.h"

namespace {

// Keystrokes and still frames take turns in rounds, so a change of the
// host's load falls on both alike.
constexpr int kRounds = 10;
constexpr int kRoundFrames = 40;
constexpr int kFrames = kRounds * kRoundFrames;

void frame(ImeWindow& window) {
    SDL_RenderClear(gRenderer);
    window.draw();
    ScreenUpdateAndFlip();
}

void pushButton(Uint32 type, Uint8 button) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.jbutton.button = button;
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

// 126 characters that differ from one keystroke to the next, so the typed
// line is never the one drawn before.
std::string lineBefore(int stroke) {
    std::string line(ImeWidget::kMaxChars - 1, 'x');
    for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('a' + (i * 7 + stroke) % 26);
    return line;
}

}  // namespace

int main() {
    if (!openBenchScreen("keyboard_bench"))
        return 1;
    sandbox::makeDirs("/tmp/portico/bin");
    if (symlink(PORTICO_RES_DIR, "/tmp/portico/res") != 0 || chdir("/tmp/portico/bin") != 0) {
        perror("keyboard_bench: the launcher's folders");
        return 1;
    }
    double still = 0, stroke = 0;
    bool loaded = false, typed = true;
    {
        QuietOutput quiet;
        init_def_skin(gDefaultTheme);
        loaded = init_skin(gDefaultTheme);
        if (loaded) {
            ImeWindow window(111, nullptr, 113, portico::kImeWindowType);
            // Onto "a": down twice from "1".
            window.mImeWidget.handleKey(KEY_DOWN);
            window.mImeWidget.handleKey(KEY_DOWN);
            window.mImeWidget.setText(lineBefore(0));
            frame(window);
            int strokes = 0;
            for (int r = 0; r < kRounds; ++r) {
                double t0 = processCpuMs();
                for (int i = 0; i < kRoundFrames; ++i) frame(window);
                double t1 = processCpuMs();
                still += t1 - t0;
                for (int i = 0; i < kRoundFrames; ++i) {
                    window.mImeWidget.setText(lineBefore(++strokes));
                    double s0 = processCpuMs();
                    pushButton(SDL_JOYBUTTONDOWN, PAD_BUTTON_A);
                    window.eventHandling();
                    pushButton(SDL_JOYBUTTONUP, PAD_BUTTON_A);
                    window.eventHandling();
                    frame(window);
                    stroke += processCpuMs() - s0;
                    typed = typed && window.mImeWidget.textLength() == ImeWidget::kMaxChars;
                }
            }
            still /= kFrames;
            stroke /= kFrames;
        }
        uninit_skin();
    }
    if (!loaded) {
        fprintf(stderr, "keyboard_bench: the built-in theme did not load from %s\n", PORTICO_RES_DIR);
        return 1;
    }
    if (!typed) {
        fprintf(stderr, "keyboard_bench: a keystroke typed nothing\n");
        return 1;
    }
    printf("keyboard frame, nothing changed (floor): %.3f ms CPU\n", still);
    printf(
        "keystroke (press, release, 127-character line drawn, present): %.3f ms CPU (target under 4 ms), "
        "ratio %.2f (target at most 2.0)\n",
        stroke, still > 0 ? stroke / still : 0.0);
    ScreenUninit();
    TTF_Quit();
    SDL_Quit();
    return 0;
}
