// The test result file, the serial number it is bound to, the stress test's
// start time and the SD card's presence.
#include <cjson/cJSON.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <panora/clock.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <statora/system_state.h>

#include "portico/system/hwtest.h"

int gTestStatus[portico::kTestStatusCount] = {};

namespace portico {

namespace {

// The serial numbers agree on the part the result file keeps.
bool sameDevice(const std::string& stored, const std::string& current) {
    return stored.substr(0, kTestSerialLength) == current.substr(0, kTestSerialLength);
}

// Whether a line of the mount table has its mount point exactly at path.
bool mountedAt(const char* path) {
    FILE* mounts = fopen("/proc/mounts", "r");
    if (!mounts)
        return false;
    char device[512], point[512];
    bool found = false;
    while (!found && fscanf(mounts, "%511s %511s %*[^\n]", device, point) == 2)
        found = strcmp(point, path) == 0;
    fclose(mounts);
    return found;
}

}  // namespace

std::string deviceSerialNumber() {
    char line[64] = {};
    FILE* file = statora::openDocument(kSerialNumberFile);
    if (!file)
        return "";
    if (!fgets(line, sizeof line, file))
        line[0] = '\0';
    fclose(file);
    std::string serial(line, strcspn(line, "\r\n"));
    while (!serial.empty() && (serial.back() == ' ' || serial.back() == '\t')) serial.pop_back();
    if (serial.size() > 31)
        serial.resize(31);
    return serial;
}

void readHardwareTestStatus(int* status) {
    for (int i = 0; i < kTestStatusCount; ++i) status[i] = 0;
    std::string stored;
    if (FILE* file = statora::openDocument(kTestResultFile)) {
        if (cJSON* doc = statora::parseFile(kTestResultFile, file)) {
            for (int i = 0; i < kTestStatusCount; ++i) {
                char key[16];
                snprintf(key, sizeof key, "testitem%d", i);
                statora::numberItemValue(cJSON_GetObjectItemCaseSensitive(doc, key), &status[i]);
            }
            const cJSON* serial = cJSON_GetObjectItemCaseSensitive(doc, "serial");
            if (cJSON_IsString(serial))
                stored = std::string(serial->valuestring).substr(0, kTestSerialLength);
            cJSON_Delete(doc);
        }
        fclose(file);
    }
    if (!sameDevice(stored, deviceSerialNumber())) {
        for (int i = 0; i < kTestStatusCount; ++i) status[i] = 0;
    }
}

int writeHardwareTestStatus(int* status) {
    cJSON* doc = cJSON_CreateObject();
    if (!doc)
        return -1;
    for (int i = 0; i < kTestStatusCount; ++i) {
        char key[16];
        snprintf(key, sizeof key, "testitem%d", i);
        cJSON_AddNumberToObject(doc, key, status[i]);
    }
    cJSON_AddStringToObject(doc, "serial", deviceSerialNumber().c_str());
    char* text = cJSON_PrintUnformatted(doc);
    cJSON_Delete(doc);
    if (!text)
        return -1;
    std::string line = std::string(text) + "\n";
    cJSON_free(text);
    if (statora::replaceFile(kTestResultFile, line.c_str()) != 0)
        tprintf("cannot write %s\n", kTestResultFile);
    sync();
    return 0;
}

int stressRunSeconds() {
    FILE* file = statora::openDocument(kStressStartFile);
    if (!file) {
        tprintf("open stress fail\n");
        return 0;
    }
    unsigned char bytes[4] = {};
    size_t got = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    if (got != sizeof bytes) {
        tprintf("readed %d bytes data %d\n", static_cast<int>(got), 0);
        return 0;
    }
    // Little-endian, whatever the processor.
    int32_t stored =
        static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    const int now = static_cast<int>(time(nullptr));
    int seconds = now - stored;
    if (stored > now)
        seconds = 0;
    tprintf("tv_sec=%d, ms=%d, mStressRunSeconds=%d\n", now, stored, seconds);
    return seconds;
}

bool sdcardTestUnavailable() {
    struct stat st {};
    const bool spiNand = stat(kSpiNandMark, &st) == 0;
    const bool mounted = mountedAt(kSdcardRoot);
    if (!spiNand)
        return false;
    tprintf("systemOnSPINand %d, isSDCardMounted %d\n", spiNand ? 1 : 0, mounted ? 1 : 0);
    return !mounted;
}

void ClockTimer::arm(uint64_t ms) {
    mDue = panoraClockMs() + ms;
    if (mDue == 0)
        mDue = 1;
}

bool ClockTimer::fired() {
    if (mDue == 0 || panoraClockMs() < mDue)
        return false;
    mDue = 0;
    return true;
}

}  // namespace portico
