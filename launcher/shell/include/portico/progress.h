// The progress dialog, a floating window that runs one action on its own
// thread ("dialogthread") while it animates a row of dots over the screen
// behind it; the power-off actions it runs; the job that runs a background
// LED effect's command; the hand-over of a system upgrade package to the
// start scripts; and the two power-off dialogs the frame loop and the power
// key open.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <string>

#include <panora/action.h>
#include <panora/bgworker.h>

#include "portico/dialogs.h"

namespace portico {

// The frame period of the dots (a cycle of five states: none, then the four
// images).
inline constexpr Uint32 kProgressFrameMs = 100;
// The power-off actions wait this long for the system to go down.
inline constexpr unsigned kPowerOffWaitMs = 60000;
// The upgrade package the start scripts install after the launcher ended.
inline constexpr const char* kUpgradeRequestFile = "/tmp/.try_upgrade_file";

// How the power-off actions wait (tests replace it; SDL_Delay by default).
extern void (*powerOffSleep)(unsigned ms);

// Sets the loop's two power-off hooks: the progress dialog shown while the
// power daemon's flag exists, a ProgressDialog titled "Power off" (86) over
// poweroff2 (pushed without init()); and the dialog the held power key
// opens, "Power off"/"Power off" (86/86), whose OK runs poweroff2 in such a
// progress dialog and whose Cancel is poweroff2_cancel.
void installPowerOffDialogs();

}  // namespace portico

class ProgressDialog : public FloatWindow {
public:
    // Loads "skin/pop-bg.png" and starts "dialogthread" on the action at
    // once (the busy flag sScanning set before it starts). The dialog owns
    // the action when ownsAction is set.
    ProgressDialog(int titleId, Action* action, bool ownsAction);
    // Waits for the thread when quit() has not; deletes the background, the
    // action when owned, the snapshot.
    ~ProgressDialog() override;

    // 60 at once.
    int eventHandling() override;
    // While sScanning is set, a frame every framePeriodMs: the snapshot, the
    // background centred, the title, dot image i mod 5 (0: none); returns
    // once the flag is clear. The UI thread is held here meanwhile.
    void draw() override;
    // Waits for the thread.
    void quit() override;

    int mTitleId;
    KavlonSurface* mBackground;
    Action* mAction;
    SDL_Thread* mThread = nullptr;
    bool mOwnsAction;

    Uint32 framePeriodMs = portico::kProgressFrameMs;
    // Called on the UI thread after each frame of any progress dialog is
    // shown, with the dot drawn (0 to 4); for tests.
    static inline std::function<void(int dot)> onFrame;
};

// The body of "dialogthread": the dialog's action's dowork(null) with the
// busy flag set, cleared after.
int dialog_thread(void* dialog);

// Runs "poweroff", waits 60 s; 0. The settings' power-off row runs it in a
// progress dialog.
int poweroff(void* arg);
// Runs "poweroff" unless the power daemon already does (its flag exists),
// waits 60 s in any case, clears sPoweroffdialogshow; 60.
int poweroff2(void* arg);
// The power-key dialog's Cancel: clears sPoweroffdialogshow.
void poweroff2_cancel();

// Writes path into the upgrade request file (replacing it; no newline) and
// gives 62, so the launcher ends; 62 also when it cannot be written.
int tryupgrade(const char* path);

// A background LED effect: work() runs the command (a catalogue entry's,
// meant to be run) through the shell when it is not empty.
class BGEffectWorker : public BGWorker {
public:
    explicit BGEffectWorker(std::string command) : mCommand(std::move(command)) {}
    void work() override;
    void notify() override {}

    std::string mCommand;
};
