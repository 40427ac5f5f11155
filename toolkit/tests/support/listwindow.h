// A text list that searches (its keyword set by search(), as the programs'
// lists do) and a window made of it: the background, both bars and the list;
// the plain window under it.
// Header only, for the toolkit's tests and its benchmarks alike.
#pragma once

#include <string>

#include "panora/skin.h"
#include "panora/textmenu.h"
#include "panora/window.h"

namespace listwindow {

class SearchList : public TextMenu {
public:
    explicit SearchList(const char* focusBg = nullptr, const char* normalBg = nullptr, int rows = 6)
        : TextMenu(focusBg, normalBg, rows, 0) {}
    void search(const char* keyword) override { mSearchKeyword = keyword ? keyword : ""; }
    // Appends a row labelled label (no icon, no action).
    TextMenuItem* add(const std::string& label) {
        auto* item = new TextMenuItem(label.c_str(), nullptr, nullptr, false);
        insertItem(item);
        return item;
    }
};

// A window whose operations other than input and drawing do nothing.
class PlainWindow : public KavlonWindow {
public:
    explicit PlainWindow(int title = -1, int type = 0) : KavlonWindow(title, type) {}
    void quit() override {}
    void init() override {}
    void saveState(cJSON*) override {}
    int restoreState(cJSON*) override { return 0; }
    void refresh() override {}
};

class ListWindow : public PlainWindow {
public:
    ListWindow(const char* focusBg, const char* normalBg) : list(focusBg, normalBg) {}
    int eventHandling() override { return list.eventHandling(); }
    void draw() override {
        if (listOnly) {
            list.draw();
            return;
        }
        if (gBackground)
            gBackground->render(nullptr, nullptr);
        drawNavBar(0);
        list.draw();
        drawStatBar(0);
    }
    void refresh() override { list.refresh(); }

    SearchList list;
    bool listOnly = false;  // draws the list alone
};

}  // namespace listwindow
