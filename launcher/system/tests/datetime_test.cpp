// The date-and-time page and the set-date page over the built-in theme: the
// wrap ranges of the date fields, the rows with network time on and off, the
// time service commands, and the clocks set on leaving only after a change.
// The tools are the sandbox's recording fakes; the pages read a fixed time.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cjson/cJSON.h>
#include <statora/features.h>
#include <statora/keycodes.h>
#include <statora/system_state.h>
#include <testsupport/sandbox.h>

#include "pagerows.h"
#include "portico/menuwindow.h"
#include "portico/system/pages.h"
#include "portico/window.h"
#include "themescreen.h"

namespace {

using Calls = std::vector<std::vector<std::string>>;

// 2025-01-31 10:20:30 UTC.
constexpr time_t kFixedNow = 1738318830;

time_t fixedNow() {
    return kFixedNow;
}

struct tm dateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class DateTimeTest : public ThemeScreenTest {
protected:
    void SetUp() override {
        ThemeScreenTest::SetUp();
        setenv("TZ", "UTC0", 1);
        tzset();
        for (const char* tool : {"date", "hwclock", "/etc/init.d/sysntpd", "/etc/init.d/ntpd"})
            sandbox::fakeTool(tool);
        sandbox::clearAllToolCalls();
        portico::dateTimeHooks().now = fixedNow;
        setSyncTimeFromNetworkFlag(1);
        set24HourClockFlag(1);
        setTimeZone("");
        gWinList = &mStack;
    }
    void TearDown() override {
        for (KavlosWindow* window : mStack) delete window;
        gWinList = nullptr;
        ThemeScreenTest::TearDown();
    }
    // Calls of the clock and time service tools, oldest first.
    static Calls clockCalls() {
        Calls calls;
        for (auto& call : sandbox::allToolCalls())
            if (call[0] == "date" || call[0] == "hwclock" || call[0].rfind("/etc/init.d/", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    static std::unique_ptr<DateTimeMenu> dateTimePage() {
        auto page = std::make_unique<DateTimeMenu>();
        page->refreshItems();
        return page;
    }
    std::vector<KavlosWindow*> mStack;
};

struct Step {
    const char* field;
    struct tm date;
    int key;
    const char* shown;  // the row's text after the key
};

TEST_F(DateTimeTest, FieldsWrapAtTheirEnds) {
    const Step steps[] = {
        {"year", dateOf(3000, 6, 1), KEY_RIGHT, "1900"},
        {"year", dateOf(1900, 6, 1), KEY_LEFT, "3000"},
        {"year", dateOf(2024, 6, 1), KEY_RIGHT, "2025"},
        {"month", dateOf(2024, 12, 1), KEY_RIGHT, "1"},
        {"month", dateOf(2024, 1, 1), KEY_LEFT, "12"},
        {"day", dateOf(2024, 2, 29), KEY_RIGHT, "1"},
        {"day", dateOf(2024, 2, 1), KEY_LEFT, "29"},
        {"day", dateOf(2100, 2, 28), KEY_RIGHT, "1"},
        {"day", dateOf(2100, 2, 1), KEY_LEFT, "28"},
        {"day", dateOf(2000, 2, 1), KEY_LEFT, "29"},
        {"day", dateOf(2000, 2, 28), KEY_RIGHT, "29"},
        {"day", dateOf(2025, 4, 30), KEY_RIGHT, "1"},
        {"day", dateOf(2025, 1, 30), KEY_RIGHT, "31"},
        {"hour", dateOf(2025, 1, 1, 23), KEY_RIGHT, "0"},
        {"hour", dateOf(2025, 1, 1, 0), KEY_LEFT, "23"},
        {"minute", dateOf(2025, 1, 1, 0, 0), KEY_LEFT, "59"},
        {"minute", dateOf(2025, 1, 1, 0, 59), KEY_RIGHT, "0"},
        {"second", dateOf(2025, 1, 1, 0, 0, 59), KEY_RIGHT, "0"},
        {"second", dateOf(2025, 1, 1, 0, 0, 0), KEY_LEFT, "59"},
    };
    const std::vector<std::string> rows = {"year", "month", "day", "hour", "minute", "second"};
    for (const Step& step : steps) {
        sCurrentTimeInfo = step.date;
        SetDateMenu page;
        const int row = static_cast<int>(std::find(rows.begin(), rows.end(), step.field) - rows.begin());
        ASSERT_EQ(page.getSettingItem(row)->handleEvent(step.key), 0);
        EXPECT_EQ(shownOf(page, row), step.shown) << step.field << " " << step.shown;
    }
}

TEST_F(DateTimeTest, DayBeyondTheMonthStepsIntoRangeAndCarriesOnLeaving) {
    // Day 31 stays shown after the month becomes April: RIGHT gives 1,
    // LEFT 30.
    for (auto [key, shown] : {std::pair{KEY_RIGHT, "1"}, std::pair{KEY_LEFT, "30"}}) {
        sCurrentTimeInfo = dateOf(2025, 4, 31);
        SetDateMenu page;
        page.getSettingItem(2)->handleEvent(key);
        EXPECT_EQ(shownOf(page, 2), shown);
    }

    // 31 January, then three months on: the page leaves on 1 May.
    sandbox::clearAllToolCalls();
    sCurrentTimeInfo = dateOf(2025, 1, 31, 10, 20, 30);
    auto page = std::make_unique<SetDateMenu>();
    EXPECT_EQ(labelsOf(*page), (std::vector<int>{177, 178, 179, 180, 181, 182}));
    for (int i = 0; i < 3; ++i) page->getSettingItem(1)->handleEvent(KEY_RIGHT);
    EXPECT_EQ(shownOf(*page, 1), "4");
    EXPECT_EQ(shownOf(*page, 2), "31");
    testing::internal::CaptureStdout();
    page.reset();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("set time to 2025-05-01 10:20:30 , 1746094830\n"), std::string::npos) << log;
    EXPECT_EQ(clockCalls(), (Calls{{"date", "-s", "2025-05-01 10:20:30"}, {"hwclock", "-w"}}));
    EXPECT_EQ(sCurrentTime, 1746094830);
}

TEST_F(DateTimeTest, LeavingWithoutAChangeKeepsTheClock) {
    sCurrentTimeInfo = dateOf(2025, 1, 31, 10, 20, 30);
    { SetDateMenu untouched; }
    {
        // Stepped away and back again: the same time.
        SetDateMenu page;
        page.getSettingItem(4)->handleEvent(KEY_RIGHT);
        page.getSettingItem(4)->handleEvent(KEY_LEFT);
        // Keys other than LEFT and RIGHT change nothing.
        page.getSettingItem(0)->handleEvent(KEY_UP);
    }
    EXPECT_TRUE(clockCalls().empty());
}

TEST_F(DateTimeTest, RowsFollowNetworkTime) {
    auto page = dateTimePage();
    EXPECT_EQ(labelsOf(*page), (std::vector<int>{176, 172, 173}));
    EXPECT_EQ(shownOf(*page, 0), "Default");
    auto* network = static_cast<SettingSwitchItem*>(page->getSettingItem(2));
    EXPECT_TRUE(network->mSwitchHandler->getValue());
    EXPECT_EQ(network->mOnImage, page->mSwitchOn);

    setSyncTimeFromNetworkFlag(0);
    setTimeZone("Europe/Paris");
    page->refreshItems();
    EXPECT_EQ(labelsOf(*page), (std::vector<int>{176, 172, 173, 174}));
    EXPECT_EQ(shownOf(*page, 0), "Europe/Paris");
    EXPECT_EQ(shownOf(*page, 3), "01/31/2025 10:20:30");
    EXPECT_EQ(sCurrentTime, kFixedNow);
    // The rows of this page have neither arrows nor a value box.
    auto* setDate = static_cast<SettingValueItem*>(page->getSettingItem(3));
    EXPECT_EQ(setDate->mValueBox, nullptr);
    EXPECT_EQ(setDate->mLeftFocused, nullptr);
    EXPECT_TRUE(clockCalls().empty());
}

TEST_F(DateTimeTest, NetworkTimeSwitchRebuildsItsPageAndRunsTheTimeService) {
    setSyncTimeFromNetworkFlag(0);
    auto page = dateTimePage();
    page->handleEvent(KEY_DOWN);
    page->handleEvent(KEY_DOWN);

    // On: the "Set Date" row goes at once (the switch's own row is rebuilt
    // under it; the sanitizers see any use of the deleted one).
    page->handleEvent(KEY_RIGHT);
    EXPECT_EQ(getSyncTimeFromNetworkFlag(), 1);
    EXPECT_EQ(labelsOf(*page), (std::vector<int>{176, 172, 173}));
    EXPECT_EQ(clockCalls(), (Calls{{"/etc/init.d/sysntpd", "enable"}, {"/etc/init.d/ntpd", "restart"}}));

    // Off with the confirm key: the row comes back with a new snapshot.
    sandbox::clearAllToolCalls();
    sCurrentTimeInfo = dateOf(2000, 1, 1);
    page->handleEvent(KEY_A);
    EXPECT_EQ(getSyncTimeFromNetworkFlag(), 0);
    EXPECT_EQ(labelsOf(*page), (std::vector<int>{176, 172, 173, 174}));
    EXPECT_EQ(shownOf(*page, 3), "01/31/2025 10:20:30");
    EXPECT_EQ(clockCalls(), (Calls{{"/etc/init.d/sysntpd", "disable"}, {"/etc/init.d/ntpd", "stop"}}));

    // The 24-hour clock switch stores its flag and rebuilds nothing.
    page->handleEvent(KEY_UP);
    ItemDrawable* hourRow = page->getSettingItem(1);
    page->handleEvent(KEY_LEFT);
    EXPECT_EQ(get24HourClockFlag(), 0);
    EXPECT_EQ(page->getSettingItem(1), hourRow);
}

TEST_F(DateTimeTest, RowsOpenTheZoneChooserAndTheSetDatePage) {
    setSyncTimeFromNetworkFlag(0);
    auto page = dateTimePage();
    page->handleEvent(KEY_A);
    ASSERT_EQ(mStack.size(), 1u);
    EXPECT_EQ(mStack[0]->type, 43);
    EXPECT_EQ(mStack[0]->title, 176);
    for (int i = 0; i < 3; ++i) page->handleEvent(KEY_DOWN);
    page->handleEvent(KEY_A);
    ASSERT_EQ(mStack.size(), 2u);
    auto* window = static_cast<MenuWindow*>(mStack[1]);
    EXPECT_EQ(window->type, 44);
    EXPECT_EQ(window->title, 174);
    auto* setDate = dynamic_cast<SetDateMenu*>(window->mMenu);
    ASSERT_NE(setDate, nullptr);
    EXPECT_EQ(shownOf(*setDate, 0), "2025");
    EXPECT_EQ(shownOf(*setDate, 1), "1");
    EXPECT_EQ(shownOf(*setDate, 2), "31");
}

TEST_F(DateTimeTest, LeavingThePageSavesItsSettings) {
    sandbox::removeAll(SYSTEM_STATE_FILE);
    setSyncTimeFromNetworkFlag(0);
    setTimeZone("Asia/Tokyo");
    auto page = dateTimePage();
    page->handleEvent(KEY_DOWN);
    page->handleEvent(KEY_RIGHT);  // 24-hour clock off
    EXPECT_FALSE(sandbox::exists(SYSTEM_STATE_FILE));
    page.reset();
    cJSON* saved = cJSON_Parse(sandbox::readFile(SYSTEM_STATE_FILE).c_str());
    ASSERT_NE(saved, nullptr);
    for (const char* key : {"24hourclock", "usenetworktime"}) {
        cJSON* flag = cJSON_GetObjectItem(saved, key);
        EXPECT_TRUE(cJSON_IsFalse(flag) || (cJSON_IsNumber(flag) && flag->valueint == 0)) << key;
    }
    EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItem(saved, "timezone")), "Asia/Tokyo");
    cJSON_Delete(saved);
}

TEST(MonthLength, GregorianLeapYears) {
    struct Case {
        int month;
        int year;
        int days;
    } cases[] = {{1, 2024, 29}, {1, 2100, 28}, {1, 2000, 29}, {1, 2023, 28},  {1, 1900, 28},
                 {3, 2025, 30}, {5, 2025, 30}, {8, 2025, 30}, {10, 2025, 30}, {0, 2025, 31},
                 {6, 2025, 31}, {7, 2025, 31}, {11, 2025, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(portico::monthLength(c.month, c.year - 1900), c.days) << c.month << "/" << c.year;
}

}  // namespace
