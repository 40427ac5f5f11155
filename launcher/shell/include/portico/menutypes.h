// What the menu windows show by type (MenuWindow::init): the system
// information page and the pieces of portico the shell reaches through hooks
// (the emulator grid, the mount table, the battery temperature switch),
// which the start-up sets. The prepared lists run on the game library's
// worker pattern (runRomBrowserWorker). UI thread.
#pragma once

#include <net/if.h>

#include <string>

#include <panora/listmenu.h>

#include "portico/settingmenu.h"
#include "portico/window.h"

// The firmware version shown on the information page ("/etc/version", at
// most 63 characters).
extern char s_fw_version[64];

namespace portico {

// The system calls of the wlan0 queries (tests give a fake).
struct NetIfOps {
    int (*open)();                                                   // a datagram socket, or -1
    int (*query)(int fd, unsigned long request, struct ifreq* req);  // ioctl
    int (*close)(int fd);
};

// Where the information page reads its values; the device's files and
// calls by default.
struct SystemInfoSources {
    std::string version = "/etc/version";
    std::string kernel = "/proc/version";
    std::string meminfo = "/proc/meminfo";
    std::string batteryTemp = "/sys/class/power_supply/axp2202-battery/temp";
    NetIfOps net;
    std::string (*serial)();
    const char* buildDate;  // "Mmm dd yyyy", the launcher's build date
};

struct MenuTypeHooks {
    // Whether a line of the mount table holds the text; null: nothing is
    // mounted.
    bool (*isMounted)(const char* needle) = nullptr;
    // A new emulator grid (type 1) in the current style; null: no list.
    ListMenu* (*emulatorGrid)() = nullptr;
    // The battery temperature switch of the features file; null: off.
    const int* batteryTemp = nullptr;
    SystemInfoSources info;
};
MenuTypeHooks& menuTypeHooks();

// The folder another system's card partition is mounted on, and its ROM
// databases' folder.
inline constexpr const char* kOtherSystemMount = "/mnt/P2EXT";
inline constexpr const char* kOtherSystemDbs = "/mnt/P2EXT/.dbs";

// The device's serial number (at most 31 characters); this build has no
// source for it, so it is empty.
std::string deviceSerial();

// The information page's texts from the sources.
// "20YYMMDD" from a "Mmm dd yyyy" date (month 0 when unknown).
std::string buildDateText(const char* date);
// "a.b.c " and the text after "SMP PREEMPT" of a kernel version line, cut
// at the first tab or line end and to 63 characters; "" without the
// numbers.
std::string kernelText(const std::string& procVersion);
// "NM", the first figure of meminfo text (kB) in MB rounded up to the
// next 32 MB step.
std::string memoryText(const std::string& meminfo);
// "used G/total G" of the card, "umounted" when it cannot be measured,
// "unmounted" when it is too small.
std::string cardText();
// "ip [ mac ]" of wlan0, "---" for what cannot be read.
std::string wlanText(const NetIfOps& net);
// The information page (type 17).
SettingMenu* newSystemInfoMenu();
// The kernel text of the last information page.
const char* kernelVersionText();

// Where an emulator's ROM list of rompath (and the sub-folder ppath when
// not empty) opens: the first entry of gRomIdxs for "rompath[/ppath]",
// else fallback.
RomWinIdx romListPosition(const std::string& rompath, const std::string& ppath, const RomWinIdx& fallback);

}  // namespace portico
