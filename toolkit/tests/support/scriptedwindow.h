// Windows that follow a script, for tests of a frame loop over any program's
// window base: each eventHandling reads one event through the program's
// input reader and returns the next code of its script, and every call the
// loop makes is written to a journal ("A.frame", "A.ev60", "A.exit",
// "A.quit", "A.delete", ...).
#pragma once

#include <SDL2/SDL.h>
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace scripted {

// What the windows of one run did, in order.
struct Journal {
    std::vector<std::string> lines;
    std::vector<std::string> windows;  // every window made

    void add(const std::string& line) { lines.push_back(line); }
    std::string text() const {
        std::string all;
        for (const std::string& line : lines) all += (all.empty() ? "" : " ") + line;
        return all;
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Every window made was quit and deleted exactly once, but those kept
    // (handed back to an owner), which were neither.
    void expectEachReleasedOnce(const std::vector<std::string>& kept = {}) const {
        for (const std::string& name : windows) {
            int times = std::find(kept.begin(), kept.end(), name) != kept.end() ? 0 : 1;
            EXPECT_EQ(count(name + ".quit"), times) << name << ": " << text();
            EXPECT_EQ(count(name + ".delete"), times) << name << ": " << text();
        }
    }
};

// One step of a window's script: what its eventHandling does and returns.
struct Step {
    int code;
    std::function<void()> before;  // runs first, when set
};

inline std::vector<Step> codes(std::initializer_list<int> list) {
    std::vector<Step> steps;
    for (int code : list) steps.push_back({code, nullptr});
    return steps;
}

// A window of the program's base (constructed from a title and a type) that
// reads one event with readInput per eventHandling and returns the next code
// of its script, doneCode once the script is done. A frame drawn without
// refresh() and enterAnim() before it is journalled as "draw-without-refresh".
template <class Base>
class Window : public Base {
public:
    Window(std::string name, Journal& journal, std::vector<Step> script, int type, int title, int doneCode,
           int (*readInput)(SDL_Event*))
        : Base(title, type),
          mName(std::move(name)),
          mJournal(journal),
          mScript(std::move(script)),
          mDoneCode(doneCode),
          mReadInput(readInput) {
        mJournal.windows.push_back(mName);
    }
    ~Window() override { mJournal.add(mName + ".delete"); }

    int eventHandling() override {
        mReadInput(nullptr);
        int code = mDoneCode;
        if (mNext < mScript.size()) {
            Step& step = mScript[mNext++];
            if (step.before)
                step.before();
            code = step.code;
        }
        mJournal.add(mName + ".ev" + std::to_string(code));
        return code;
    }
    void refresh() override { mRefreshed = true; }
    void enterAnim() override { mAnimated = mRefreshed; }
    void draw() override {
        mJournal.add(mName + (mAnimated ? ".frame" : ".draw-without-refresh"));
        mRefreshed = mAnimated = false;
        if (drawTakes)
            drawTakes();
    }
    void quit() override { mJournal.add(mName + ".quit"); }
    void init() override { mJournal.add(mName + ".init"); }
    void exitAnim() override { mJournal.add(mName + ".exit"); }
    // The window's keys in the state document: its name and the steps taken.
    void saveState(cJSON* obj) override {
        cJSON_AddStringToObject(obj, "name", mName.c_str());
        cJSON_AddNumberToObject(obj, "step", static_cast<double>(mNext));
    }
    int restoreState(cJSON*) override { return 0; }

    std::function<void()> drawTakes;  // runs at each draw (work that takes time)

protected:
    const std::string& name() const { return mName; }
    Journal& journal() { return mJournal; }

private:
    std::string mName;
    Journal& mJournal;
    std::vector<Step> mScript;
    int mDoneCode;
    int (*mReadInput)(SDL_Event*);
    size_t mNext = 0;
    bool mRefreshed = false;
    bool mAnimated = false;
};

}  // namespace scripted
