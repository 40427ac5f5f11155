#include "panora/listmenu.h"

#include <algorithm>

#include <statora/keycodes.h>
#include <statora/logger.h>

#include "panora/clock.h"
#include "panora/inputcore.h"

namespace {

// Keys of one long-press run follow each other closer than this.
constexpr uint64_t kPressGapMs = 199;
constexpr size_t kLongPressKeys = 10;

}  // namespace

ListMenu::ListMenu(bool, const ListFamily& family) : mFamily(&family) {}

ListMenu::~ListMenu() = default;

void ListMenu::restorePos(int cursor, int first, int last) {
    int n = getListNum();
    if (cursor >= 0 && cursor < n)
        mCursor = cursor;
    if (first >= 0 && last >= 0 && first < n && last < n) {
        mFirst = first;
        mLast = last;
    }
}

int ListMenu::eventHandling() {
    return handleEvent(mFamily->readKey ? mFamily->readKey() : 0);
}

const char* ListMenu::getImgByIndex(int) {
    return nullptr;
}

int ListMenu::moveForward() {
    mCursor = mCursor + 1 < getListNum() ? mCursor + 1 : 0;
    return 0;
}

int ListMenu::moveBackward() {
    if (mCursor > 0) {
        --mCursor;
        return -1;
    }
    if (!mWrap)
        return mFamily->firstRowStop;
    mCursor = std::max(getListNum() - 1, 0);
    return -1;
}

int ListMenu::xselect() {
    return 0;
}

void ListMenu::refresh() {}

void ListMenu::removeItem(int) {}

void ListMenu::clearItemList() {}

void ListMenu::activate(bool) {}

int ListMenu::onUnhandledEvent(int) {
    return -1;
}

void ListMenu::search(const char*) {}

int ListMenu::pageUp() {
    mCursor = std::max(mCursor - kListPageRows, 0);
    return 0;
}

int ListMenu::pageDown() {
    mCursor = std::max(std::min(mCursor + kListPageRows, getListNum() - 1), 0);
    return 0;
}

const ListKeyRow* ListMenu::keyRow(int key) const {
    for (size_t i = 0; i < mFamily->keyCount; ++i) {
        if (mFamily->keys[i].key == key)
            return &mFamily->keys[i];
    }
    return nullptr;
}

int ListMenu::handleEvent(int key) {
    addToPressedKeys(key);
    const ListKeyRow* row = keyRow(key);
    if (!row)
        return mFamily->otherKeys == ListStep::Unhandled ? onUnhandledEvent(key) : key;
    bool shoulder = row->step == ListStep::ShoulderPageUp || row->step == ListStep::ShoulderPageDown;
    if (shoulder && !mShoulderPaging)
        return key;
    if (row->boost && mFamily->boost)
        mFamily->boost(kListBoostMs);
    switch (row->step) {
        case ListStep::Up: {
            if (heldFor(key)) {
                pageUp();
                return row->result;
            }
            int r = moveBackward();
            return r > 0 ? r : row->result;
        }
        case ListStep::Down:
            if (heldFor(key))
                pageDown();
            else
                moveForward();
            return row->result;
        case ListStep::Confirm:
            return bConfirms() ? row->result : select();
        case ListStep::Back:
            return bConfirms() ? select() : row->result;
        case ListStep::XSelect:
            tprintf("key_x\n");
            return xselect();
        case ListStep::Select:
            return select();
        case ListStep::SidePageUp:
        case ListStep::SidePageDown:
            if (!mSidePaging)
                return row->result;
            row->step == ListStep::SidePageUp ? pageUp() : pageDown();
            return -1;
        case ListStep::ShoulderPageUp:
            pageUp();
            return -1;
        case ListStep::ShoulderPageDown:
            pageDown();
            return -1;
        case ListStep::Pass:
            return key;
        case ListStep::Unhandled:
            return onUnhandledEvent(key);
    }
    return key;
}

void ListMenu::addToPressedKeys(int key) {
    if (key < KEY_UP || key > KEY_RIGHT)
        return;
    uint64_t now = panoraClockMs();
    if (now - mLastKeyTime > kPressGapMs) {
        mLastKeyTime = now;
        mPressedKeys.clear();
        return;
    }
    if (mPressedKeys.empty() || mPressedKeys.back() == key) {
        mPressedKeys.push_back(key);
        mLastKeyTime = now;
    }
}

bool ListMenu::heldFor(int key) {
    // A long run of one key pages for that key only: another key pressed
    // within the gap neither joins nor ends the run, and steps once.
    return pressedForAWhile() && mPressedKeys.back() == key;
}

bool ListMenu::pressedForAWhile() {
    tprintf("pressedForAWhile %d\n", static_cast<int>(mPressedKeys.size()));
    return mPressedKeys.size() > kLongPressKeys;
}

void ListMenu::fitVisibleRange(int rows) {
    if (mFirst == 0 && mLast == 0)
        mLast = rows - 1;
    if (mCursor < mFirst) {
        mFirst = mCursor;
        mLast = mCursor + rows - 1;
    }
    if (mCursor > mLast) {
        mLast = mCursor;
        mFirst = mCursor - rows + 1;
    }
    mFirst = std::max(mFirst, 0);
    mLast = std::min(mLast, getListNum() - 1);
}
