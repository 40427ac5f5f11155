// The toolkit's windows and their stack. Every screen of a toolkit program
// is a KavlonWindow; the program pushes its first window (init() called)
// and runs runWindows, which draws the top window each frame, pushes popups
// queued by add2PopupList and acts on the WindowStackCode that the top
// window's eventHandling returns.
#ifndef PANORA_WINDOW_H
#define PANORA_WINDOW_H

#include <vector>

#include "panora/export.h"
#include "panora/input.h"
#include "panora/windowcore.h"

// The codes of eventHandling that the frame loop acts on; any other value
// (0, negative values, key codes, 1006 to 1008) asks nothing of the stack.
enum WindowStackCode {
    STACK_CLOSE = 1002,       // close the top window unless it is the only one
    STACK_QUIT = 1003,        // leave the loop (quit the program)
    STACK_LEAVE = 1004,       // leave the loop
    STACK_CLOSE_LAST = 1005,  // close the top window, also the last
    STACK_REDRAW = EVENT_REFRESH,
    STACK_LIST_TOP = 1008,  // a list's cursor hit its first row (no stack action)
};

class PANORA_API KavlonWindow : public WindowCore {
public:
    KavlonWindow(int title, int type);
    ~KavlonWindow() override;
    // The title's language string ("" for a negative title).
    virtual const char* getTitle();
    // Logs "title %s, type %d".
    void dump();

    // The top bar, moved down by y: the title (getTitle()) at x 110, the back
    // arrow, and the status icons from the right edge. The status icons'
    // total width.
    int drawNavBar(int y);
    // The bottom hints (bar top 650 + y): confirm, back and menu, A and B
    // trading places while the B-confirm setting is on. The x at which a
    // further hint could start.
    int drawStatBar(int y);
};

// The stack runWindows runs; a window pushes a new window through it (after
// calling that window's init()), which is on top from the next frame.
PANORA_API extern std::vector<KavlonWindow*>* gWinList;
// The popup waiting to be pushed (at most one).
PANORA_API extern std::vector<KavlonWindow*> gPopupList;

// Runs the frame loop over windows until the stack is empty, a window asks
// to leave or the quit event came; returns when every window is released
// and the repeat thread has ended. SDL stays up: the program shuts it down.
PANORA_API void runWindows(std::vector<KavlonWindow*>& windows);
// Releases every window from the top down (quit(), then delete).
PANORA_API void freeWindows(std::vector<KavlonWindow*>& windows);
// Queues win to be init()ed and pushed before input is next handled; a
// window still queued is released unshown (quit() without init()). UI
// thread only.
PANORA_API void add2PopupList(KavlonWindow* win);
// Normal and boosted frame rates; values of 5 or less mean 10 and 30.
PANORA_API void setKavlonWindowFps(int fps, int boostFps);
// Boosts the frame rate for ms (the larger of it and what remains); 0 or
// less ends the boost.
PANORA_API void touchBoostFps(int ms);
// Writes the window state document of windows to path (see
// saveWindowStackState); an empty stack leaves path untouched.
PANORA_API void saveWindowsState(std::vector<KavlonWindow*>& windows, const char* path);

#endif
