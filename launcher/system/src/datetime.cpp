// The date-and-time page, the set-date page and their handlers.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <panora/hooks.h>
#include <statora/features.h>
#include <statora/keycodes.h>
#include <statora/logger.h>
#include <statora/process.h>

#include "portico/drawing.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/settings.h"
#include "portico/system/pages.h"
#include "portico/window.h"

time_t sCurrentTime = 0;
struct tm sCurrentTimeInfo = {};

namespace portico {

namespace {

constexpr int kTimeZoneLabel = 176;
constexpr int kHourFormatLabel = 172;
constexpr int kNetworkTimeLabel = 173;
constexpr int kSetDateLabel = 174;
constexpr int kDefaultText = 109;
constexpr int kTimeZoneWindow = 43;
constexpr int kSetDateWindow = 44;
constexpr int kFieldLabels[] = {177, 178, 179, 180, 181, 182};

time_t clockNow() {
    return time(nullptr);
}

void runAll(const std::vector<std::vector<std::string>>& commands) {
    for (const auto& argv : commands) statora::runProgram(argv, {.nullInput = true});
}

bool sameFields(const struct tm& a, const struct tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

}  // namespace

DateTimeHooks& dateTimeHooks() {
    static DateTimeHooks hooks = {clockNow};
    return hooks;
}

int monthLength(int month, int yearsSince1900) {
    switch (month) {
        case 3:
        case 5:
        case 8:
        case 10:
            return 30;
        case 1: {
            const int year = yearsSince1900 + 1900;
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            return leap ? 29 : 28;
        }
        default:
            return 31;
    }
}

}  // namespace portico

DateFieldHandler::DateFieldHandler(int* field, int shownOffset)
    : mField(field), mShownOffset(shownOffset), mValue(*field) {}

bool DateFieldHandler::changeValue(int key) {
    const int low = lowest();
    const int high = highest();
    if (key == KEY_LEFT)
        mValue = mValue <= low ? high : mValue - 1;
    else if (key == KEY_RIGHT)
        mValue = mValue >= high ? low : mValue + 1;
    else
        return false;
    *mField = mValue;
    return true;
}

const char* DateFieldHandler::getShowValue() {
    snprintf(mBuf, sizeof mBuf, "%d", mValue + mShownOffset);
    return mBuf;
}

SetYearHandler::SetYearHandler() : DateFieldHandler(&sCurrentTimeInfo.tm_year, 1900) {}
SetMonthHandler::SetMonthHandler() : DateFieldHandler(&sCurrentTimeInfo.tm_mon, 1) {}
SetDayHandler::SetDayHandler() : DateFieldHandler(&sCurrentTimeInfo.tm_mday, 0) {}
SetHourHandler::SetHourHandler() : DateFieldHandler(&sCurrentTimeInfo.tm_hour, 0) {}
SetMinuteHandler::SetMinuteHandler() : DateFieldHandler(&sCurrentTimeInfo.tm_min, 0) {}
SetSecondHandler::SetSecondHandler() : DateFieldHandler(&sCurrentTimeInfo.tm_sec, 0) {}

int SetDayHandler::highest() const {
    return portico::monthLength(sCurrentTimeInfo.tm_mon, sCurrentTimeInfo.tm_year);
}

const char* DateTimeReader::getShowValue() {
    if (strftime(mBuf, sizeof mBuf, "%m/%d/%Y %H:%M:%S", &sCurrentTimeInfo) == 0)
        mBuf[0] = '\0';
    return mBuf;
}

const char* TimeZoneReader::getShowValue() {
    const char* zone = getTimeZone();
    return zone && *zone ? zone : getLangStr(portico::kDefaultText);
}

bool HourFormatSwitch::getValue() {
    return get24HourClockFlag() != 0;
}

bool HourFormatSwitch::setValue(bool on) {
    set24HourClockFlag(on ? 1 : 0);
    return true;
}

bool NeteworkTimeSwitch::getValue() {
    return getSyncTimeFromNetworkFlag() != 0;
}

bool NeteworkTimeSwitch::setValue(bool on) {
    setSyncTimeFromNetworkFlag(on ? 1 : 0);
    // The rebuild deletes this switch: it runs once the key is handled.
    if (mMenu)
        mMenu->requestRebuild();
    if (on) {
        tprintf("enable ntpd service\n");
        portico::runAll({{"/etc/init.d/sysntpd", "enable"}, {"/etc/init.d/ntpd", "restart"}});
    } else {
        tprintf("disable ntpd service\n");
        portico::runAll({{"/etc/init.d/sysntpd", "disable"}, {"/etc/init.d/ntpd", "stop"}});
    }
    return true;
}

DateTimeMenu::DateTimeMenu() : SettingsPage(kNoPictures, true) {}

void DateTimeMenu::refreshItems() {
    freeListItem();
    insertSettingItem(new SettingValueItem(
        focusBg(), normalBg(), nullptr, nullptr, nullptr, nullptr, nullptr, portico::kTimeZoneLabel,
        new OpenWindowAction(portico::kTimeZoneWindow, portico::kTimeZoneLabel, nullptr),
        new TimeZoneReader()));
    insertSettingItem(new SettingSwitchItem(focusBg(), normalBg(), mSwitchOn, mSwitchOff,
                                            portico::kHourFormatLabel, new HourFormatSwitch()));
    insertSettingItem(new SettingSwitchItem(focusBg(), normalBg(), mSwitchOn, mSwitchOff,
                                            portico::kNetworkTimeLabel, new NeteworkTimeSwitch(this)));
    if (getSyncTimeFromNetworkFlag() == 0) {
        sCurrentTime = portico::dateTimeHooks().now();
        localtime_r(&sCurrentTime, &sCurrentTimeInfo);
        insertSettingItem(new SettingValueItem(
            focusBg(), normalBg(), nullptr, nullptr, nullptr, nullptr, nullptr, portico::kSetDateLabel,
            new OpenWindowAction(portico::kSetDateWindow, portico::kSetDateLabel, nullptr),
            new DateTimeReader()));
    }
    const int rows = getListNum();
    mLast = rows - 1;
    mFirst = std::max(0, rows - kSettingRows);
}

SetDateMenu::SetDateMenu() : SettingsPage(kArrows, false), mOpenedWith(sCurrentTimeInfo) {
    ValueHandler* handlers[] = {new SetYearHandler(), new SetMonthHandler(),  new SetDayHandler(),
                                new SetHourHandler(), new SetMinuteHandler(), new SetSecondHandler()};
    for (size_t i = 0; i < std::size(handlers); ++i) appendValueRow(portico::kFieldLabels[i], handlers[i]);
}

SetDateMenu::~SetDateMenu() {
    // Leaving without a change keeps the running clock: setting the
    // snapshot again would put it back by the time spent here.
    if (portico::sameFields(sCurrentTimeInfo, mOpenedWith))
        return;
    sCurrentTimeInfo.tm_isdst = -1;
    sCurrentTime = mktime(&sCurrentTimeInfo);
    char text[64];
    if (strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &sCurrentTimeInfo) == 0)
        return;
    tprintf("set time to %s , %ld\n", text, static_cast<long>(sCurrentTime));
    portico::runAll({{"date", "-s", text}, {"hwclock", "-w"}});
}

ListMenu* newSetDateMenu() {
    return new SetDateMenu();
}
