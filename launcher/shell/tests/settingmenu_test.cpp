// The launcher's setting menu over the built-in theme: its key table under
// both confirm settings, action results kept from the window stack, the
// six-row window, one-line value labels and saving when the rows go.
#include "portico/settingmenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <statora/keycodes.h>
#include <statora/keyshm.h>

#include "themescreen.h"

namespace {

struct CountingAction : Action {
    explicit CountingAction(int result) : Action(0), result(result) {}
    int dowork(void*) override {
        ++runs;
        return result;
    }
    int result;
    int runs = 0;
};

struct Saves {
    int value = 0;
    int toggles = 0;
};

struct FakeValue : ValueHandler {
    explicit FakeValue(Saves& saves) : saves(saves) {}
    bool changeValue(int) override { return true; }
    bool saveValue() override {
        ++saves.value;
        return true;
    }
    const char* getShowValue() override { return "v"; }
    Saves& saves;
};

struct FakeSwitch : SwitchHandler {
    explicit FakeSwitch(Saves& saves) : saves(saves) {}
    bool getValue() override { return on; }
    bool setValue(bool value) override {
        on = value;
        ++saves.toggles;
        return true;
    }
    bool saveValue() override {
        ++saves.value;
        return true;
    }
    bool on = false;
    Saves& saves;
};

// A value row that shows the label it draws.
struct LabelProbe : SettingValueItem {
    LabelProbe(int label, ValueHandler* handler)
        : SettingValueItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, label, nullptr,
                           handler) {}
    using SettingValueItem::labelText;
};

class SettingMenuTest : public ThemeScreenTest {
protected:
    void TearDown() override {
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, 0);
        ThemeScreenTest::TearDown();
    }
};

TEST_F(SettingMenuTest, KeyTableUnderBothConfirmSettings) {
    struct Case {
        bool bConfirms;
        int row;  // 0: plain row with an action returning 63; 1: switch row
        int key;
        int result;
        int actionRuns;
        int toggles;
    };
    const Case cases[] = {
        {false, 0, KEY_X, 60, 0, 0}, {false, 0, KEY_B, 60, 0, 0},    {false, 0, KEY_MENU_KEY, 11, 0, 0},
        {false, 0, KEY_A, -1, 1, 0}, {false, 0, KEY_Y, -1, 1, 0},    {false, 1, KEY_A, -1, 0, 1},
        {false, 1, KEY_B, 60, 0, 0}, {false, 1, KEY_LEFT, -1, 0, 1}, {false, 0, KEY_START, -1, 0, 0},
        {true, 0, KEY_X, 60, 0, 0},  {true, 0, KEY_A, 60, 0, 0},     {true, 0, KEY_B, -1, 1, 0},
        {true, 1, KEY_B, 11, 0, 1},  {true, 1, KEY_A, 60, 0, 0},     {true, 1, KEY_Y, -1, 0, 1},
        {true, 0, KEY_UP, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "bConfirms " << c.bConfirms << " row " << c.row << " key " << c.key);
        SetKeyShm(&gShmInfo, MONITOR_B_CONFIRM, c.bConfirms ? 1 : 0);
        Saves saves;
        auto* action = new CountingAction(63);
        portico::SettingMenu menu;
        menu.insertSettingItem(new SettingItem(menu.focusBg(), menu.normalBg(), 59, "x", action));
        auto* handler = new FakeSwitch(saves);
        menu.insertSettingItem(new SettingSwitchItem(nullptr, nullptr, nullptr, nullptr, 211, handler));
        for (int i = 0; i < c.row; ++i) menu.handleEvent(KEY_DOWN);
        ASSERT_EQ(menu.getCurrentPos(), c.row);
        EXPECT_EQ(menu.handleEvent(c.key), c.result);
        EXPECT_EQ(action->runs, c.actionRuns);
        EXPECT_EQ(saves.toggles, c.toggles);
        // select itself never hands the action's result on.
        menu.handleEvent(KEY_UP);
        menu.handleEvent(KEY_UP);
        while (menu.getCurrentPos() != 0) menu.handleEvent(KEY_DOWN);
        EXPECT_EQ(menu.select(), -1);
    }
}

TEST_F(SettingMenuTest, RowsWithoutActionAndAnEmptyMenuChangeNothing) {
    portico::SettingMenu empty;
    for (int key : {KEY_A, KEY_Y, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN})
        EXPECT_EQ(empty.handleEvent(key), -1);

    portico::SettingMenu menu;
    menu.insertSettingItem(59, "Kavlon Pembrel");
    menu.insertSettingItem(60, nullptr);
    EXPECT_EQ(menu.handleEvent(KEY_A), -1);
    auto* row = static_cast<SettingItem*>(menu.getSettingItem(0));
    EXPECT_EQ(row->mLabelIndex, 59);
    EXPECT_EQ(row->mValue, "Kavlon Pembrel");
    EXPECT_EQ(row->mAction, nullptr);
    EXPECT_EQ(row->mFocusBg, menu.focusBg());
    EXPECT_EQ(row->mNormalBg, menu.normalBg());
    EXPECT_NE(menu.focusBg(), nullptr);
    EXPECT_NE(menu.normalBg(), nullptr);
    EXPECT_EQ(static_cast<SettingItem*>(menu.getSettingItem(1))->mValue, "");
}

TEST_F(SettingMenuTest, SevenRowsShowSixAroundTheCursor) {
    portico::SettingMenu menu;
    for (int i = 0; i < 7; ++i) menu.insertSettingItem(59, std::to_string(i).c_str());
    menu.draw();
    EXPECT_EQ(menu.getFirst(), 0);
    EXPECT_EQ(menu.getLast(), 5);
    for (int i = 0; i < 5; ++i) menu.handleEvent(KEY_DOWN);
    menu.draw();
    EXPECT_EQ(menu.getFirst(), 0);
    EXPECT_EQ(menu.getLast(), 5);
    menu.handleEvent(KEY_DOWN);
    menu.draw();
    EXPECT_EQ(menu.getCurrentPos(), 6);
    EXPECT_EQ(menu.getFirst(), 1);
    EXPECT_EQ(menu.getLast(), 6);
}

TEST_F(SettingMenuTest, ValueRowLabelsAreDrawnOnOneLine) {
    Saves saves;
    portico::SettingMenu menu;
    auto* row = new LabelProbe(68, new FakeValue(saves));
    menu.insertSettingItem(row);
    EXPECT_EQ(row->labelText(), "Resume all system settings.TF card content\nwill not be deleted");
    // The toolkit's own menus keep the label as it is.
    LabelProbe plain(68, nullptr);
    EXPECT_EQ(plain.labelText(), "Resume all system\nsettings.TF card content\nwill not be deleted");
}

TEST_F(SettingMenuTest, FreeingTheRowsSavesThroughTheirHandlers) {
    Saves saves;
    {
        portico::SettingMenu menu;
        menu.insertSettingItem(new SettingValueItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, 1, nullptr, new FakeValue(saves)));
        menu.insertSettingItem(
            new SettingSwitchItem(nullptr, nullptr, nullptr, nullptr, 2, new FakeSwitch(saves)));
        testing::internal::CaptureStdout();
        menu.freeListItem();
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("SettingMenu::freeListItem\n"), std::string::npos);
        EXPECT_EQ(saves.value, 2);
        EXPECT_EQ(menu.getListNum(), 0);
        menu.insertSettingItem(
            new SettingSwitchItem(nullptr, nullptr, nullptr, nullptr, 2, new FakeSwitch(saves)));
        testing::internal::CaptureStdout();
    }
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SettingMenu::freeListItem\n"), std::string::npos);
    EXPECT_EQ(saves.value, 3);
}

}  // namespace
