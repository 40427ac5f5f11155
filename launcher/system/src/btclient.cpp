// The launcher's side of the Bluetooth manager's protocol: requests into the
// request FIFO, the answer reader bt_thread over the result FIFO, the
// handling of each answer, the bounded waits for an answer, and switching
// the radio through the hardware request service.
#include <cjson/cJSON.h>
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include <panora/clock.h>
#include <statora/flagfile.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include "portico/events.h"
#include "portico/input.h"
#include "portico/system/bluetooth.h"

BtTimings gBtTimings;

namespace {

using portico::postEvent;

constexpr const char kPostFailed[] = "bt_thread: Failed to push SDL event\n";
// A request text with its NUL fits one atomic write into the FIFO.
constexpr size_t kRequestMax = 256;
// The longest the switching work waits for the hardware request service.
constexpr auto kSwitchWaitLimit = std::chrono::seconds(30);

std::mutex sRequestMutex;
// Answers of each BtAnswer kind so far, guarded by sLock.
uint64_t sAnswerCounts[3] = {};

struct JsonDeleter {
    void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

void sleepReal(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Counts an answer of kind and wakes every waiter; sLock held.
void answered(BtAnswer kind) {
    ++sAnswerCounts[static_cast<int>(kind)];
    pthread_cond_broadcast(&sCond);
}

// The string of key, or null when the object has none.
const char* stringOf(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// Copies the string of key (when there is one) into field, cut to fit.
template <size_t N>
void take(char (&field)[N], const cJSON* object, const char* key) {
    if (const char* text = stringOf(object, key))
        snprintf(field, N, "%s", text);
}

// "connected" when it is a number: non-zero is true; else fallback.
bool connectedOf(const cJSON* object, bool fallback = false) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, "connected");
    return cJSON_IsNumber(item) ? item->valuedouble != 0 : fallback;
}

device_info_t recordOf(const cJSON* object) {
    device_info_t device;
    take(device.addr, object, "addr");
    take(device.icon, object, "icon");
    take(device.name, object, "name");
    take(device.rssi, object, "rssi");
    take(device.theclass, object, "theclass");
    device.connected = connectedOf(object);
    return device;
}

bool sameAddress(const device_info_t& device, const char* addr) {
    return strncmp(device.addr, addr, sizeof device.addr) == 0;
}

template <size_t N>
void copyIfSet(char (&to)[N], const char (&from)[N]) {
    if (from[0])
        memcpy(to, from, N);
}

// Replaces field by value when value is not empty and differs; true then.
template <size_t N>
bool replaceIfChanged(char (&field)[N], const char (&value)[N]) {
    if (!value[0] || strncmp(field, value, N) == 0)
        return false;
    memcpy(field, value, N);
    return true;
}

void removeAudioAddressFile() {
    statora::removeFlag(kBtAudioAddressFile);
}

// Whether the audio address file holds addr.
bool audioAddressFileHolds(const char* addr) {
    FILE* file = fopen(kBtAudioAddressFile, "r");
    if (!file)
        return false;
    char* text = nullptr;
    bool holds = loadContent(kBtAudioAddressFile, file, &text) == 0 && text && strstr(text, addr) != nullptr;
    free(text);
    fclose(file);
    return holds;
}

void handleScan(const cJSON* answer) {
    if (const cJSON* error = cJSON_GetObjectItemCaseSensitive(answer, "error")) {
        tprintf("scan error: %s\n", cJSON_IsString(error) ? error->valuestring : "?");
        postEvent(portico::EVENT_BLUETOOTH_SCAN_FAIL, kPostFailed);
        return;
    }
    device_info_t record = recordOf(answer);
    if (!isBtAddress(record.addr)) {
        tprintf("scan answer without a device address dropped\n");
        return;
    }
    pthread_mutex_lock(&sLock);
    auto current = std::find_if(sCurrentDevList.begin(), sCurrentDevList.end(),
                                [&](const device_info_t& d) { return sameAddress(d, record.addr); });
    if (current != sCurrentDevList.end()) {
        copyIfSet(current->icon, record.icon);
        copyIfSet(current->name, record.name);
        copyIfSet(current->rssi, record.rssi);
        copyIfSet(current->theclass, record.theclass);
    } else {
        auto found = std::find_if(sNewDevList.begin(), sNewDevList.end(),
                                  [&](const device_info_t& d) { return sameAddress(d, record.addr); });
        if (found != sNewDevList.end())
            *found = record;
        else
            sNewDevList.push_back(record);
    }
    pthread_mutex_unlock(&sLock);
    postEvent(portico::EVENT_BLUETOOTH_ITEM, kPostFailed);
}

void handleCheck(const cJSON* answer) {
    device_info_t record = recordOf(answer);
    pthread_mutex_lock(&sLock);
    for (device_info_t& device : sCurrentDevList) {
        if (sameAddress(device, record.addr)) {
            memcpy(device.icon, record.icon, sizeof device.icon);
            device.connected = record.connected;
        }
    }
    pthread_mutex_unlock(&sLock);
}

void handleInfo(const cJSON* answer) {
    device_info_t record = recordOf(answer);
    bool changed = false;
    bool disconnected = false;
    pthread_mutex_lock(&sLock);
    for (device_info_t& device : sCurrentDevList) {
        if (!sameAddress(device, record.addr))
            continue;
        changed |= replaceIfChanged(device.icon, record.icon);
        changed |= replaceIfChanged(device.name, record.name);
        if (device.connected != record.connected) {
            device.connected = record.connected;
            changed = true;
        }
        disconnected = !device.connected;
    }
    pthread_mutex_unlock(&sLock);
    if (!changed)
        return;
    postEvent(portico::EVENT_BLUETOOTH_INFO, kPostFailed);
    if (disconnected && record.addr[0] && audioAddressFileHolds(record.addr))
        removeAudioAddressFile();
}

void handleConnect(const cJSON* answer) {
    device_info_t record = recordOf(answer);
    const bool connected = record.connected && isBtAddress(record.addr);
    pthread_mutex_lock(&sLock);
    if (connected) {
        auto old = std::find_if(sCurrentDevList.begin(), sCurrentDevList.end(),
                                [&](const device_info_t& d) { return sameAddress(d, record.addr); });
        if (old != sCurrentDevList.end()) {
            tprintf("connect ok, remove old device (%s, %s, %s, %d)\n", old->addr, old->icon, old->name,
                    old->connected);
            sCurrentDevList.erase(old);
        }
        tprintf("connect ok, add new device (%s, %s, %s, %d)\n", record.addr, record.icon, record.name,
                record.connected);
        sCurrentDevList.insert(sCurrentDevList.begin(), record);
        auto scanned = std::find_if(sNewDevList.begin(), sNewDevList.end(),
                                    [&](const device_info_t& d) { return sameAddress(d, record.addr); });
        if (scanned != sNewDevList.end())
            sNewDevList.erase(scanned);
    } else {
        for (device_info_t& device : sCurrentDevList)
            if (sameAddress(device, record.addr))
                device.connected = false;
    }
    pthread_mutex_unlock(&sLock);
    removeAudioAddressFile();
    pthread_mutex_lock(&sLock);
    answered(BtAnswer::Connect);
    pthread_mutex_unlock(&sLock);
    if (connected) {
        // Wakes the audio stack's mixer for the new device.
        statora::runProgram({"amixer", "-D", "bluealsa"}, {.nullInput = true});
        postEvent(portico::EVENT_BLUETOOTH_CONNECT_OK, kPostFailed);
    } else {
        postEvent(portico::EVENT_BLUETOOTH_CONNECT_FAIL, kPostFailed);
    }
}

void handleRemove(const cJSON* answer) {
    tprintf("notify remove\n");
    const char* addr = stringOf(answer, "addr");
    pthread_mutex_lock(&sLock);
    if (addr)
        sRemovedDevList.emplace_back(addr);
    answered(BtAnswer::Remove);
    pthread_mutex_unlock(&sLock);
    // A forgotten device is no longer connected: it leaves no audio address.
    if (addr && addr[0] && audioAddressFileHolds(addr))
        removeAudioAddressFile();
    postEvent(portico::EVENT_BLUETOOTH_REMOVED, kPostFailed);
}

void handleDeviceList(const cJSON* answer) {
    const cJSON* devices = cJSON_GetObjectItemCaseSensitive(answer, "devices");
    if (!cJSON_IsArray(devices))
        devices = nullptr;
    pthread_mutex_lock(&sLock);
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, devices) {
        device_info_t record = recordOf(element);
        if (!isBtAddress(record.addr))
            continue;
        // A list that was not emptied before takes a device once.
        auto same = std::find_if(sCurrentDevList.begin(), sCurrentDevList.end(),
                                 [&](const device_info_t& d) { return sameAddress(d, record.addr); });
        if (same != sCurrentDevList.end())
            *same = record;
        else
            sCurrentDevList.push_back(record);
    }
    answered(BtAnswer::DeviceList);
    pthread_mutex_unlock(&sLock);
}

// Opens the result FIFO for reading without waiting; -1 (logged) when it is
// missing or not a FIFO.
int openResultFifo() {
    int fd = open(kBtResultFifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0)
        tprintf("open %s fail\n", kBtResultFifo);
    return fd;
}

bool readerRuns() {
    pthread_mutex_lock(&sLock);
    bool run = sBThreadRun;
    pthread_mutex_unlock(&sLock);
    return run;
}

std::vector<std::string> currentAddresses() {
    std::vector<std::string> addresses;
    pthread_mutex_lock(&sLock);
    for (const device_info_t& device : sCurrentDevList) addresses.emplace_back(device.addr);
    pthread_mutex_unlock(&sLock);
    return addresses;
}

// The screen is off: every device counts as disconnected (event 35 when one
// was connected) and the audio address file goes.
void markAllDisconnected() {
    bool any = false;
    pthread_mutex_lock(&sLock);
    for (device_info_t& device : sCurrentDevList) {
        any |= device.connected;
        device.connected = false;
    }
    removeAudioAddressFile();
    pthread_mutex_unlock(&sLock);
    if (any)
        postEvent(portico::EVENT_BLUETOOTH_INFO, kPostFailed);
}

// The screen is back: the state of every current device is asked for and a
// scan started; the periodic state requests stay off until a sender sets
// them again.
void resume() {
    for (const std::string& addr : currentAddresses()) {
        writeBtRequest("info", addr.c_str());
        sleepReal(gBtTimings.infoGapMs);
    }
    sleepReal(gBtTimings.resumeSettleMs);
    sCheckCurrentDevices.store(0, std::memory_order_release);
    writeBtRequest("scan on");
}

// The state requests of the current devices last asked for more than the
// period ago, written outside the lock.
void askDueDevices() {
    std::vector<std::string> due;
    const int64_t now = static_cast<int64_t>(panoraClockMs());
    pthread_mutex_lock(&sLock);
    for (device_info_t& device : sCurrentDevList) {
        if (now - device.lastInfoMs > kBtInfoPeriodMs) {
            device.lastInfoMs = now;
            due.emplace_back(device.addr);
        }
    }
    pthread_mutex_unlock(&sLock);
    for (const std::string& addr : due) writeBtRequest("info", addr.c_str());
}

void handleValue(const std::string& text) {
    tprintf("readed %s\n", text.c_str());
    Json answer(cJSON_ParseWithLength(text.data(), text.size()));
    if (!answer) {
        tprintf("bt_thread got invalid json: %s\n", text.c_str());
        return;
    }
    handleBtAnswer(answer.get());
}

// Waits (on real time, bounded) while the hardware request service has not
// carried out the request path.
void waitForRequestService(const char* path) {
    if (statora::createFlag(path) != 0) {
        tprintf("cannot leave %s: %s\n", path, strerror(errno));
        return;
    }
    const auto limit = std::chrono::steady_clock::now() + kSwitchWaitLimit;
    while (statora::flagExists(path)) {
        if (std::chrono::steady_clock::now() >= limit) {
            tprintf("%s not carried out in %d s\n", path, static_cast<int>(kSwitchWaitLimit.count()));
            return;
        }
        sleepReal(gBtTimings.requestPollMs);
    }
}

}  // namespace

bool isBtAddress(const char* text) {
    if (!text || strlen(text) != 17)
        return false;
    for (int i = 0; i < 17; ++i) {
        const bool colon = i % 3 == 2;
        if (colon ? text[i] != ':' : !isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

int writeBtRequest(const char* text) {
    const size_t size = strlen(text) + 1;
    if (size > kRequestMax) {
        tprintf("request of %zu bytes refused\n", size);
        return -1;
    }
    std::lock_guard<std::mutex> lock(sRequestMutex);
    if (sBTCmdFifo < 0) {
        // Never made here: the manager makes its FIFOs.
        sBTCmdFifo = open(kBtRequestFifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (sBTCmdFifo < 0) {
            tprintf("open %s fail\n", kBtRequestFifo);
            return -1;
        }
    }
    // A manager that reads nothing must not hold up the sender.
    int flags = fcntl(sBTCmdFifo, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK))
        fcntl(sBTCmdFifo, F_SETFL, flags | O_NONBLOCK);
    ssize_t n;
    do {
        n = write(sBTCmdFifo, text, size);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(size)) {
        tprintf("request %s lost: %s\n", text, n < 0 ? strerror(errno) : "cut");
        return -1;
    }
    return 0;
}

int writeBtRequest(const char* word, const char* address) {
    if (!isBtAddress(address)) {
        tprintf("%s request refused: not a device address\n", word);
        return -1;
    }
    char text[kRequestMax];
    snprintf(text, sizeof text, "%s %s", word, address);
    return writeBtRequest(text);
}

BtAnswerWait::BtAnswerWait(BtAnswer kind) : mKind(kind), mStart(static_cast<int64_t>(panoraClockMs())) {
    pthread_mutex_lock(&sLock);
    mSeen = sAnswerCounts[static_cast<int>(kind)];
    pthread_mutex_unlock(&sLock);
}

bool BtAnswerWait::wait(int64_t timeoutMs) {
    // Slices of real time, so that a stepped clock's deadline is seen soon
    // after the clock passes it.
    constexpr int64_t kSliceMs = 50;
    bool came = false;
    pthread_mutex_lock(&sLock);
    for (;;) {
        if (sAnswerCounts[static_cast<int>(mKind)] != mSeen) {
            came = true;
            break;
        }
        const int64_t left = mStart + timeoutMs - static_cast<int64_t>(panoraClockMs());
        if (left <= 0)
            break;
        struct timespec until;
        clock_gettime(CLOCK_MONOTONIC, &until);
        const int64_t slice = std::min(left, kSliceMs);
        until.tv_nsec += static_cast<long>(slice * 1000000);
        until.tv_sec += until.tv_nsec / 1000000000;
        until.tv_nsec %= 1000000000;
        pthread_cond_clockwait(&sCond, &sLock, CLOCK_MONOTONIC, &until);
    }
    pthread_mutex_unlock(&sLock);
    return came;
}

void BtAnswerStream::feed(const char* data, size_t n, const Handler& handle) {
    mBuffer.append(data, n);
    size_t pos = 0;
    const size_t size = mBuffer.size();
    while (pos < size) {
        const char c = mBuffer[pos];
        if (c == '\0' || isspace(static_cast<unsigned char>(c))) {
            ++pos;
            continue;
        }
        if (c != '{' && c != '[') {
            size_t next = mBuffer.find_first_of("{[", pos);
            if (next == std::string::npos)
                next = size;
            tprintf("bt_thread got invalid json: %s\n", mBuffer.substr(pos, next - pos).c_str());
            pos = next;
            continue;
        }
        // The end of the value: brackets counted outside strings.
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        size_t end = std::string::npos;
        for (size_t i = pos; i < size && end == std::string::npos; ++i) {
            const char ch = mBuffer[i];
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (ch == '\\')
                    escaped = true;
                else if (ch == '"')
                    inString = false;
            } else if (ch == '"') {
                inString = true;
            } else if (ch == '{' || ch == '[') {
                ++depth;
            } else if ((ch == '}' || ch == ']') && --depth == 0) {
                end = i;
            }
        }
        if (end == std::string::npos)
            break;
        handle(mBuffer.substr(pos, end + 1 - pos));
        pos = end + 1;
    }
    mBuffer.erase(0, pos);
    if (mBuffer.size() > kBtAnswerLimit) {
        tprintf("bt_thread dropped %zu bytes without a whole answer\n", mBuffer.size());
        mBuffer.clear();
    }
}

void handleBtAnswer(const cJSON* answer) {
    const char* func = stringOf(answer, "func");
    if (!func)
        return;
    struct Kind {
        const char* word;
        void (*handle)(const cJSON*);
    };
    static constexpr Kind kKinds[] = {
        {"scan", handleScan},       {"check", handleCheck},   {"info", handleInfo},
        {"connect", handleConnect}, {"remove", handleRemove}, {"getdevs", handleDeviceList},
    };
    for (const Kind& kind : kKinds) {
        if (strncmp(func, kind.word, strlen(kind.word)) == 0) {
            kind.handle(answer);
            return;
        }
    }
    // "ping" and anything else: nothing to do.
}

void* bt_thread(void*) {
    tprintf("bt_thread start\n");
    int fd = openResultFifo();
    bool resumed = false;
    BtAnswerStream stream;
    char buffer[4096];
    while (readerRuns()) {
        if (!statora::flagExists(kBtReadyFlag)) {
            sleepReal(gBtTimings.flagPollMs);
            continue;
        }
        if (statora::flagExists(portico::kSuspendFlag)) {
            markAllDisconnected();
            resumed = true;
            sleepReal(gBtTimings.flagPollMs);
            continue;
        }
        if (resumed) {
            resume();
            resumed = false;
            continue;
        }
        if (fd < 0 && (fd = openResultFifo()) < 0) {
            sleepReal(gBtTimings.flagPollMs);
            continue;
        }
        struct pollfd ready = {fd, POLLIN, 0};
        int polled = poll(&ready, 1, static_cast<int>(gBtTimings.answerPollMs));
        if (!readerRuns())
            break;
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            tprintf("bt_thread poll failed: %s\n", strerror(errno));
            close(fd);
            fd = openResultFifo();
            continue;
        }
        if (polled == 0) {
            if (sCheckCurrentDevices.load(std::memory_order_acquire))
                askDueDevices();
            continue;
        }
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            tprintf("bt_thread read %zd\n", n);
            continue;
        }
        stream.feed(buffer, static_cast<size_t>(n), handleValue);
    }
    if (fd >= 0)
        close(fd);
    tprintf("bt_thread end\n");
    return nullptr;
}

void getBluetoothDevices() {
    BtAnswerWait wait(BtAnswer::DeviceList);
    writeBtRequest("getdevs");
    tprintf("wait for bluetooth device list %s\n", kBtResultFifo);
    const bool came = wait.wait(kBtDeviceListWaitMs);
    pthread_mutex_lock(&sLock);
    const int count = static_cast<int>(sCurrentDevList.size());
    pthread_mutex_unlock(&sLock);
    if (came)
        tprintf("readed %d bluetooth devices\n", count);
    else
        tprintf("read bluetooth devices timeout: %d\n", ETIMEDOUT);
}

int bluetoothTurnedOn(void*) {
    pthread_mutex_lock(&sLock);
    sCurrentDevList.clear();
    pthread_mutex_unlock(&sLock);
    getBluetoothDevices();
    postEvent(portico::EVENT_BLUETOOTH_ON, kPostFailed);
    return portico::STACK_CLOSE;
}

int turnOnBluetooth(void* arg) {
    tprintf("turnOnBluetooth\n");
    waitForRequestService(kBtTurnOnRequest);
    tprintf("turnOnBluetooth turn on flag removed\n");
    return bluetoothTurnedOn(arg);
}

int bluetoothTurnedOff(void*) {
    pthread_mutex_lock(&sLock);
    for (device_info_t& device : sCurrentDevList) device.connected = false;
    pthread_mutex_unlock(&sLock);
    removeAudioAddressFile();
    postEvent(portico::EVENT_BLUETOOTH_OFF, kPostFailed);
    return portico::STACK_CLOSE;
}

int turnOffBluetooth(void* arg) {
    tprintf("turnOffBluetooth\n");
    writeBtRequest("switchoff");
    sleepReal(gBtTimings.switchOffSettleMs);
    waitForRequestService(kBtTurnOffRequest);
    return bluetoothTurnedOff(arg);
}
