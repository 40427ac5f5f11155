// The Wi-Fi client's state: wpa_cli's answers parsed into one record, the
// record published under a lock, the monitor thread and the Wi-Fi mode.
#include <pthread.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <statora/logger.h>
#include <statora/process.h>

#include "panora/devstatus.h"

WPA_MSG g_wpa_msg;

namespace {

constexpr int kMonitorPeriodMs = 3000;
// What one poll reads of wpa_cli's two answers.
constexpr size_t kAnswerLimit = 4095;

std::mutex sRecordLock;

// The monitor's run flag and its thread's life. `alive` is decided under
// `lock`: the thread leaves only when it sees the flag clear while holding
// it, so a start that finds it alive lets it go on instead of starting a
// second one. Never destroyed: a thread still asleep at exit keeps using it.
struct Monitor {
    std::mutex lock;
    std::condition_variable wake;
    bool alive = false;
    int periodMs = kMonitorPeriodMs;
};

std::atomic<bool> sRunning{false};

Monitor& monitor() {
    static Monitor* sMonitor = new Monitor;
    return *sMonitor;
}

// The text after `label` where it starts a line of text (the first line
// included), or null.
const char* lineValue(std::string_view text, std::string_view label) {
    for (size_t at = 0; at < text.size();) {
        if (text.substr(at, label.size()) == label)
            return text.data() + at + label.size();
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    return nullptr;
}

// The value from p up to the next blank or line end.
std::string_view word(const char* p) {
    size_t n = 0;
    while (p[n] && !strchr(" \t\r\n", p[n])) ++n;
    return {p, n};
}

// The value from p up to the line's end: a network name may hold blanks.
std::string_view restOfLine(const char* p) {
    const char* end = strchr(p, '\n');
    return {p, end ? static_cast<size_t>(end - p) : strlen(p)};
}

// A decimal value as a whole, or 0 when it is not one (or does not fit).
int32_t number(std::string_view text) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

void copyCut(char* to, size_t size, std::string_view text) {
    size_t n = std::min(text.size(), size - 1);
    memcpy(to, text.data(), n);
    to[n] = '\0';
}

// wpa_supplicant writes bytes it does not print as "\xHH". Only a
// backslash, x and two hexadecimal digits make a byte; anything else is
// copied as it stands.
std::string decodeName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            unsigned char high = CharToHex(static_cast<unsigned char>(name[i + 2]));
            unsigned char low = CharToHex(static_cast<unsigned char>(name[i + 3]));
            if (high != 255 && low != 255) {
                out.push_back(static_cast<char>(high << 4 | low));
                i += 4;
                continue;
            }
        }
        out.push_back(name[i++]);
    }
    return out;
}

int wpaState(std::string_view state) {
    if (state == "COMPLETED")
        return 4;
    if (state == "INACTIVE")
        return 1;
    if (state == "SCANNING")
        return 2;
    if (state == "4WAY_HANDSHAKE")
        return 6;
    return 0;
}

// One wpa_cli answer appended to text, line by line, up to the limit.
void askWpaCli(const char* command, std::string& text) {
    statora::runProgramReadLines({"wpa_cli", "-p", "/etc/wifi/sockets", "-i", "wlan0", command},
                                 [&](const std::string& line) {
                                     if (text.size() < kAnswerLimit)
                                         text += line + "\n";
                                 });
    if (text.size() > kAnswerLimit)
        text.resize(kAnswerLimit);
}

void monitorMain() {
    unsigned tid = static_cast<unsigned>(syscall(SYS_gettid));
    tprintf("%s pid %u tid %u (0x%x)\n", "new thread_wifi_monitor:", static_cast<unsigned>(getpid()), tid,
            tid);
    pthread_setname_np(pthread_self(), "wifimonitor");
    Monitor& m = monitor();
    for (;;) {
        if (check_process_exist("wpa_supplicant", 0) > 0)
            publishWifiStatus(rx_get_wpa_msg());
        std::unique_lock<std::mutex> lock(m.lock);
        m.wake.wait_for(lock, std::chrono::milliseconds(m.periodMs),
                        [] { return !sRunning.load(std::memory_order_acquire); });
        if (!sRunning.load(std::memory_order_acquire)) {
            m.alive = false;
            return;
        }
    }
}

}  // namespace

WPA_MSG parseWpaStatus(const char* text) {
    WPA_MSG msg{};
    if (!text)
        return msg;
    std::string_view all(text);
    if (const char* p = lineValue(all, "wpa_state="))
        msg.state = wpaState(word(p));
    if (const char* p = lineValue(all, "ip_address="))
        copyCut(msg.ip, sizeof msg.ip, word(p));
    if (const char* p = lineValue(all, "ssid="))
        copyCut(msg.ssid, sizeof msg.ssid, decodeName(restOfLine(p)));
    if (const char* p = lineValue(all, "id="))
        msg.id = number(word(p));
    if (const char* p = lineValue(all, "RSSI="))
        msg.rssi = number(word(p));
    if (const char* p = lineValue(all, "NOISE="))
        msg.noise = number(word(p));
    if (const char* p = lineValue(all, "LINKSPEED="))
        msg.linkspeed = number(word(p));
    if (const char* p = lineValue(all, "FREQUENCY="))
        msg.freq = number(word(p));
    return msg;
}

WPA_MSG rx_get_wpa_msg() {
    std::string text;
    askWpaCli("status", text);
    askWpaCli("signal_poll", text);
    return parseWpaStatus(text.c_str());
}

void publishWifiStatus(const WPA_MSG& msg) {
    std::lock_guard<std::mutex> lock(sRecordLock);
    g_wpa_msg = msg;
}

WPA_MSG readWifiStatus() {
    std::lock_guard<std::mutex> lock(sRecordLock);
    return g_wpa_msg;
}

WPA_MSG* rx_wifi_status() {
    return &g_wpa_msg;
}

void startWifiMonitor(int periodMs) {
    publishWifiStatus(WPA_MSG{});
    if (sRunning.load(std::memory_order_acquire)) {
        tprintf("wifi monitor already started.");
        return;
    }
    Monitor& m = monitor();
    std::lock_guard<std::mutex> lock(m.lock);
    m.periodMs = periodMs > 0 ? periodMs : kMonitorPeriodMs;
    sRunning.store(true, std::memory_order_release);
    if (m.alive)
        return;  // stopped but not gone yet: it carries on
    try {
        std::thread(monitorMain).detach();
        m.alive = true;
    } catch (const std::system_error& e) {
        sRunning.store(false, std::memory_order_release);
        tprintf("wifi monitor cannot start: %s\n", e.what());
    }
}

void rx_wifi_monitor_start() {
    startWifiMonitor(kMonitorPeriodMs);
}

void rx_wifi_monitor_stop() {
    Monitor& m = monitor();
    std::lock_guard<std::mutex> lock(m.lock);
    sRunning.store(false, std::memory_order_release);
    m.wake.notify_all();
}

int getWifiMode() {
    if (check_process_exist("wpa_supplicant", 0) > 0)
        return 2;
    if (check_process_exist("hostapd", 0) > 0)
        return 3;
    return 1;
}

int rssi2Level(int rssi) {
    if (rssi < -126 || rssi > 127)
        return 0;
    if (rssi < -80)
        return 1;
    if (rssi < -70)
        return 2;
    return 3;
}
