// What every window stack of the device is made of: the window core (a
// title, a type and the operations the frame loop calls), the stack a
// program keeps its windows in with its queue of popups, and the frame loop
// that draws the top window, pushes the queued popup, hands input to the top
// window and acts on the code it returns. A program family gives the loop
// its codes as a table, its title texts, its key repeat, its pacing and
// hooks; the toolkit's runWindows is one such program layer.
#ifndef PANORA_WINDOWCORE_H
#define PANORA_WINDOWCORE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "panora/export.h"

struct cJSON;
class KeyRepeat;

// The base every window of a stack derives from. The stack owns its windows:
// it calls quit() before it deletes one, and deletes each exactly once.
class PANORA_API WindowCore {
public:
    WindowCore() = default;
    WindowCore(int title, int type) : title(title), type(type) {}
    virtual ~WindowCore();
    WindowCore(const WindowCore&) = delete;
    WindowCore& operator=(const WindowCore&) = delete;

    // Reads input, acts, and returns a code for the frame loop.
    virtual int eventHandling() = 0;
    // Draws the whole window into the current frame.
    virtual void draw() = 0;
    // Releases what init() made; called before the window is deleted (also
    // for a queued popup released before it was shown, without init()).
    virtual void quit() = 0;
    // Prepares the window; once, before it is first shown.
    virtual void init() = 0;
    // Adds the window's own keys to its object of the state document.
    virtual void saveState(cJSON* obj) = 0;
    // Takes the window's own keys back from its state object.
    virtual int restoreState(cJSON* obj) = 0;
    // At the start of every frame the window is on top, before drawing.
    virtual void refresh() = 0;
    // Every frame after refresh(); nothing by default.
    virtual void enterAnim();
    // Once, when the stack closes the window; nothing by default.
    virtual void exitAnim();

    int title = -1;  // index of the title text; negative: no title
    int type = 0;    // the program's kind of window; negative: floating
};

// A program's stack (bottom first) and its queue of popups, as the frame
// loop sees them.
class PANORA_API WindowStack {
public:
    virtual ~WindowStack() = default;
    virtual size_t size() const = 0;
    // 0 is the bottom.
    virtual WindowCore* at(size_t index) const = 0;
    // Pushes a window of this program (one taken from its queue).
    virtual void push(WindowCore* window) = 0;
    // Removes the top window and returns it (null when empty).
    virtual WindowCore* popTop() = 0;
    virtual size_t queued() const = 0;
    // Removes the newest queued popup and returns it (null when none).
    virtual WindowCore* takeQueued() = 0;

    bool empty() const { return size() == 0; }
    WindowCore* top() const { return empty() ? nullptr : at(size() - 1); }
    bool holds(const WindowCore* window) const;
};

// The stack of windows of one class kept in a vector, with its popup queue
// (none when queue is null).
template <class Window>
class VectorWindowStack : public WindowStack {
public:
    explicit VectorWindowStack(std::vector<Window*>& stack, std::vector<Window*>* queue = nullptr)
        : mStack(stack), mQueue(queue) {}
    size_t size() const override { return mStack.size(); }
    WindowCore* at(size_t index) const override { return mStack[index]; }
    void push(WindowCore* window) override { mStack.push_back(static_cast<Window*>(window)); }
    WindowCore* popTop() override { return take(&mStack); }
    size_t queued() const override { return mQueue ? mQueue->size() : 0; }
    WindowCore* takeQueued() override { return take(mQueue); }

private:
    static Window* take(std::vector<Window*>* list) {
        if (!list || list->empty())
            return nullptr;
        Window* window = list->back();
        list->pop_back();
        return window;
    }
    std::vector<Window*>& mStack;
    std::vector<Window*>* mQueue;
};

// Logs "%ld window to free" and, from the top down, "free window:" with the
// window's title text (titleText(title)) and type, then removes, quit()s and
// deletes every window of the stack.
PANORA_API void freeWindowStack(WindowStack& stack, const char* (*titleText)(int title));
// quit()s and deletes every queued popup (they were never shown).
PANORA_API void releaseQueuedWindows(WindowStack& stack);

// The window state document: {"list": [one object per window, bottom
// first, with "title" and "type" and what the window's saveState adds]},
// printed formatted. Built whole, then written over path through a temporary
// file, so a failure never leaves the old document empty. An empty stack
// writes nothing and leaves path untouched (0). -1 with a log line when the
// document cannot be built or written.
PANORA_API int saveWindowStackState(const WindowStack& stack, const char* path);

// What the frame loop does with a code a window returned.
enum class StackAction {
    None,             // poll: while an event waits, the same window handles it
    CloseUnlessLast,  // close the top window when two or more are stacked, else None
    Close,            // close the top window, also the last
    Leave,            // release a floating top window, then leave the loop
    LeaveWhenIdle,    // leave once no event waits (polling on until then)
    Redraw,           // no more input this frame
    Remove,           // take the top window off the stack without calling or deleting it
};

// One code a program's windows return and what the loop does with it; log,
// when not null, is logged with the code (a printf format taking one int).
struct StackCodeRow {
    int code;
    StackAction action;
    const char* log;
};

// Frame pacing: a frame is made to last its period (the boosted one while a
// boost runs), never longer than one period, and nothing is made up.
class PANORA_API FramePacer {
public:
    FramePacer(int normalPeriodMs, int boostPeriodMs);
    virtual ~FramePacer();
    void setPeriods(int normalPeriodMs, int boostPeriodMs);
    int normalPeriod() const { return mNormalPeriod; }
    int boostPeriod() const { return mBoostPeriod; }
    // ms of 0 or less ends any boost; a larger ms than what remains raises it.
    void touchBoost(int ms);
    int boostRemaining() const { return mBoostRemaining; }
    // How long to sleep for a frame started at t0 when it is now; counts a
    // running boost down by its period. The rule a program may replace.
    virtual unsigned frameRest(uint64_t t0, uint64_t now);

protected:
    int mNormalPeriod;
    int mBoostPeriod;
    int mBoostRemaining = 0;
};

// The places where a program adds its own work to the loop.
struct FrameLoopHooks {
    // At the start of every frame, before drawing (may push a window).
    void (*beforeFrame)(WindowStack& stack) = nullptr;
    // For a code the table does not know; its answer is what the loop does
    // (null: StackAction::None).
    StackAction (*otherCode)(WindowStack& stack, int code) = nullptr;
    // When the loop ends, before the windows are released; lastCode is the
    // code handled last (0 when none).
    void (*atEnd)(WindowStack& stack, int lastCode) = nullptr;
    // Presents the frame (null: ScreenUpdateAndFlip).
    int (*present)() = nullptr;
};

class PANORA_API FrameLoop {
public:
    // rows: the program's codes (not copied; must outlive the loop). The key
    // repeat's thread runs while the loop runs.
    FrameLoop(const StackCodeRow* rows, size_t count, const char* (*titleText)(int title), KeyRepeat& repeat,
              FramePacer& pacer, FrameLoopHooks hooks = {});
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Runs frames until the stack is empty or a window asks to leave; then
    // releases every window (and queued popup) and stops the repeat thread.
    void run(WindowStack& stack);
    // Makes the loop leave, as a leave code does, after the code it is
    // handling (the quit event). Asked outside a run, the next run leaves
    // after its first code.
    void requestLeave() { mLeaveRequested = true; }
    FramePacer& pacer() { return mPacer; }

private:
    const StackCodeRow* find(int code) const;
    StackAction actionOf(WindowStack& stack, int code, const char** log);
    void closeTop(WindowStack& stack, int code, const char* log);

    const StackCodeRow* mRows;
    size_t mCount;
    const char* (*mTitleText)(int);
    KeyRepeat& mRepeat;
    FramePacer& mPacer;
    FrameLoopHooks mHooks;
    bool mLeaveRequested = false;
};

#endif
