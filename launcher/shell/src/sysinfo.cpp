// The system information page (menu window type 17) and the readers of its
// values.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <statora/logger.h>

#include "portico/filebrowser.h"
#include "portico/games/catalogue.h"
#include "portico/menutypes.h"

char s_fw_version[64];

namespace portico {

namespace {

char sKernelVersion[64];

// The page's rows: label string ids.
constexpr int kModeLabel = 59;
constexpr int kModelLabel = 149;
constexpr int kSerialLabel = 60;
constexpr int kVersionLabel = 61;
constexpr int kUiVersionLabel = 169;
constexpr int kLinuxLabel = 160;
constexpr int kCpuLabel = 62;
constexpr int kMemoryLabel = 64;
constexpr int kCardLabel = 66;
constexpr int kWifiLabel = 111;

constexpr const char* kWlan = "wlan0";

int openSocket() {
    return socket(AF_INET, SOCK_DGRAM, 0);
}

int queryInterface(int fd, unsigned long request, struct ifreq* req) {
    return ioctl(fd, request, req);
}

// Up to max bytes of the file; "" when it does not open.
std::string readUpTo(const std::string& path, size_t max) {
    FILE* file = fopen(path.c_str(), "r");
    if (!file)
        return "";
    std::string text(max, '\0');
    text.resize(fread(text.data(), 1, max, file));
    fclose(file);
    return text;
}

std::string format(const char* fmt, auto... values) {
    char text[128];
    snprintf(text, sizeof text, fmt, values...);
    return text;
}

std::string cpuText() {
    const int now = static_cast<int>(getCpuSpeed());
    const int max = static_cast<int>(getCpuMaxSpeed());
    const int* batteryTemp = menuTypeHooks().batteryTemp;
    if (!batteryTemp || *batteryTemp == 0)
        return format("%d/%dMHz", now, max);
    int tenths = 0;
    if (sscanf(readUpTo(menuTypeHooks().info.batteryTemp, 32).c_str(), "%d", &tenths) != 1)
        tenths = 0;
    return format("%d/%dMHz BAT:%.1f C", now, max, tenths * 0.1);
}

}  // namespace

std::string deviceSerial() {
    return "";
}

MenuTypeHooks& menuTypeHooks() {
    static MenuTypeHooks sHooks = [] {
        MenuTypeHooks hooks;
        hooks.info.net = {openSocket, queryInterface, ::close};
        hooks.info.serial = deviceSerial;
        hooks.info.buildDate = __DATE__;
        return hooks;
    }();
    return sHooks;
}

std::string buildDateText(const char* date) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (date && strncmp(date, kMonths[i], 3) == 0)
            month = i + 1;
    int day = 0;
    int year = 0;
    if (!date || strlen(date) < 4 || sscanf(date + 3, "%d %d", &day, &year) != 2)
        day = year = 0;
    return format("20%02d%02d%02d", year % 100, month, day);
}

std::string kernelText(const std::string& procVersion) {
    int major = 0;
    int minor = 0;
    int patch = 0;
    if (procVersion.size() <= 14 || sscanf(procVersion.c_str() + 14, "%d.%d.%d", &major, &minor, &patch) != 3)
        return "";
    std::string text = format("%d.%d.%d ", major, minor, patch);
    const size_t preempt = procVersion.find("SMP PREEMPT");
    if (preempt != std::string::npos)
        text += procVersion.substr(preempt + strlen("SMP PREEMPT"));
    text = text.substr(0, text.find_first_of("\t\n\r"));
    return text.substr(0, 63);
}

std::string memoryText(const std::string& meminfo) {
    int kb = 0;
    if (sscanf(meminfo.c_str(), "%*s %d", &kb) != 1)
        kb = 0;
    const int mb = kb / 1024;
    return format("%dM", kb > 0 ? (mb / 32 + 1) * 32 : 0);
}

std::string cardText() {
    struct statvfs info = {};
    switch (measureCard(&info)) {
        case CardSize::Unreadable:
            return "umounted";
        case CardSize::Small:
            return "unmounted";
        case CardSize::Measured:
            break;
    }
    const unsigned long long block = info.f_bsize;
    const unsigned long long total = block * info.f_blocks;
    const unsigned long long used = total - block * info.f_bfree;
    return format("%lluG/%lluG", used >> 30, total >> 30);
}

std::string wlanText(const NetIfOps& net) {
    std::string mac = "---";
    std::string ip = "---";
    const int fd = net.open();
    if (fd < 0) {
        perror("socket");
        return ip + " [ " + mac + " ]";
    }
    struct ifreq req = {};
    strncpy(req.ifr_name, kWlan, IFNAMSIZ - 1);
    if (net.query(fd, SIOCGIFFLAGS, &req) < 0) {
        perror("SIOCGIFFLAGS");
    } else if (net.query(fd, SIOCGIFHWADDR, &req) < 0) {
        perror("SIOCGIFHWADDR");
    } else {
        const auto* hw = reinterpret_cast<const unsigned char*>(req.ifr_hwaddr.sa_data);
        mac = format("%02x:%02x:%02x:%02x:%02x:%02x", hw[0], hw[1], hw[2], hw[3], hw[4], hw[5]);
        tprintf("MAC [%s]: %s\n", kWlan, mac.c_str());
        if (net.query(fd, SIOCGIFADDR, &req) < 0) {
            perror("SIOCGIFADDR");
        } else {
            struct sockaddr_in address;
            memcpy(&address, &req.ifr_addr, sizeof address);
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
            ip = text;
            tprintf("IP [%s]: %s\n", kWlan, ip.c_str());
        }
    }
    net.close(fd);
    return ip + " [ " + mac + " ]";
}

const char* kernelVersionText() {
    return sKernelVersion;
}

SettingMenu* newSystemInfoMenu() {
    const SystemInfoSources& sources = menuTypeHooks().info;
    auto* menu = new SettingMenu();
    menu->insertSettingItem(kModeLabel, "Kavlon Pembrel");
    menu->insertSettingItem(kModelLabel, "RV8126");
    const std::string serial = sources.serial ? sources.serial().substr(0, 31) : "";
    menu->insertSettingItem(kSerialLabel, serial.c_str());

    // One line: the file's own line end would draw as a glyph of its own.
    std::string version = readUpTo(sources.version, 256);
    version = version.substr(0, version.find_first_of("\r\n"));
    snprintf(s_fw_version, sizeof s_fw_version, "%s", version.c_str());
    menu->insertSettingItem(kVersionLabel, s_fw_version);
    menu->insertSettingItem(kUiVersionLabel, buildDateText(sources.buildDate).c_str());
    snprintf(sKernelVersion, sizeof sKernelVersion, "%s", kernelText(readUpTo(sources.kernel, 512)).c_str());
    menu->insertSettingItem(kLinuxLabel, sKernelVersion);
    menu->insertSettingItem(kCpuLabel, cpuText().c_str());
    menu->insertSettingItem(kMemoryLabel, memoryText(readUpTo(sources.meminfo, 256)).c_str());
    menu->insertSettingItem(kCardLabel, cardText().c_str());
    menu->insertSettingItem(kWifiLabel, wlanText(sources.net).c_str());
    return menu;
}

}  // namespace portico
