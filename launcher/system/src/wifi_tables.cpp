// The Wi-Fi network tables: wpa_cli's scan results and saved networks read
// back from the files its output went to, parsed into records.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include <panora/devstatus.h>
#include <services/files.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include "portico/events.h"
#include "portico/system/bluetooth.h"
#include "portico/system/wifi.h"

int s_do_scan = 0;
int s_do_wait_dhcp = 0;
int g_wifi_busy = 0;

WifiNetworkRecord g_wifi_scan_item[kWifiTableSize];
int g_wifi_scan_item_count = 0;
WifiNetworkRecord g_wifi_saved_list_item[kWifiTableSize];
int g_wifi_saved_list_count = 0;
char g_wifiBufMsg[kWifiBufSize];
char g_wifiBufMsgSavedList[kWifiBufSize];

namespace {

services::Clock* sClock = nullptr;

// A scan line is cut to this many characters before it is split.
constexpr size_t kLineMax = 2047;
constexpr int kDecodedMax = 127;

// The number at the start of text (after blanks), or fallback when there is
// none.
int numberOr(const std::string& text, int fallback) {
    const char* start = text.c_str();
    char* end = nullptr;
    long value = strtol(start, &end, 10);
    return end == start ? fallback : static_cast<int>(value);
}

// Copies text, cut to fit, into a field of n bytes.
void copyField(char* field, size_t n, const std::string& text) {
    size_t length = std::min(text.size(), n - 1);
    memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The SSID column as a record keeps it: decoded when it holds "\x", then
// cut to the field.
void storeSsid(WifiNetworkRecord* record, const std::string& column) {
    std::string text = column;
    if (text.find("\\x") != std::string::npos) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        text = rxSsidFixUnicode(buffer.data(), static_cast<int>(buffer.size()));
    }
    copyField(record->ssid, sizeof record->ssid, text);
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> columns;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        columns.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return columns;
        start = end + 1;
    }
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

services::Clock& wifiClock() {
    return sClock ? *sClock : services::systemClock();
}

void setWifiClock(services::Clock* clock) {
    sClock = clock;
}

char* rxSsidFixUnicode(char* ssid, int length) {
    if (!ssid || length <= 0)
        return ssid;
    char decoded[kDecodedMax + 1];
    int out = 0;
    const size_t inLength = strnlen(ssid, static_cast<size_t>(length));
    for (size_t i = 0; i < inLength && out < kDecodedMax;) {
        if (ssid[i] == '\\' && i + 3 < inLength && ssid[i + 1] == 'x' && isHex(ssid[i + 2]) &&
            isHex(ssid[i + 3])) {
            decoded[out++] = static_cast<char>(CharToHex(static_cast<unsigned char>(ssid[i + 2])) * 16 +
                                               CharToHex(static_cast<unsigned char>(ssid[i + 3])));
            i += 4;
        } else {
            decoded[out++] = ssid[i++];
        }
    }
    const int keep = std::min(out, length - 1);
    memcpy(ssid, decoded, static_cast<size_t>(keep));
    ssid[keep] = '\0';
    return ssid;
}

int lineToWifiScanItem(const char* line, WifiNetworkRecord* record) {
    memset(record, 0, sizeof *record);
    record->signal = -127;
    if (!line)
        return 0;
    std::string text(line, strnlen(line, kLineMax));
    int count = 0;
    for (const std::string& column : splitAt(text, '\t')) {
        if (column.empty())
            continue;
        switch (count) {
            case 0:
                copyField(record->bssid, sizeof record->bssid, column);
                break;
            case 1:
                record->frequency = numberOr(column, 0);
                break;
            case 2:
                record->signal = numberOr(column, -127);
                break;
            case 3:
                copyField(record->flags, sizeof record->flags, column);
                record->secured = strstr(record->flags, "WPA") || strstr(record->flags, "WEP") ? 1 : 0;
                break;
            case 4: {
                storeSsid(record, column);
                WPA_MSG status = readWifiStatus();
                status.ssid[sizeof status.ssid - 1] = '\0';
                record->current = status.ssid[0] && strcmp(status.ssid, record->ssid) == 0 ? 1 : 0;
                break;
            }
            default:
                break;
        }
        ++count;
    }
    return count;
}

int lineToWifiSavedItem(const char* line, WifiNetworkRecord* record) {
    memset(record, 0, sizeof *record);
    if (!line)
        return 0;
    std::vector<std::string> columns = splitAt(line, '\t');
    for (size_t i = 0; i < columns.size() && i < 4; ++i) {
        const std::string& column = columns[i];
        if (column.empty())
            continue;
        if (i == 0) {
            record->networkId = numberOr(column, 0);
        } else if (i == 1) {
            storeSsid(record, column);
        } else if (i == 3) {
            if (column.find("[CURRENT]") != std::string::npos)
                record->status = 3;
            else if (column.find("[DISABLED]") != std::string::npos)
                record->status = 4;
        }
    }
    return static_cast<int>(columns.size());
}

void rx_wifi_do_scan() {
    runWpaCli({"scan"});
    wifiClock().sleepMs(1500);
    runWpaCli({"scan_result"}, kWpaScanFile);
    pthread_mutex_lock(&sLock);
    g_wifi_scan_item_count = 0;
    memset(g_wifiBufMsg, 0, sizeof g_wifiBufMsg);
    if (services::read_to_buf(kWpaScanFile, g_wifiBufMsg, kWifiBufSize - 1) > 0) {
        memset(g_wifi_scan_item, 0, sizeof g_wifi_scan_item);
        char* save = nullptr;
        for (char* line = strtok_r(g_wifiBufMsg, "\r\n", &save);
             line && g_wifi_scan_item_count < kWifiTableSize; line = strtok_r(nullptr, "\r\n", &save)) {
            WifiNetworkRecord& record = g_wifi_scan_item[g_wifi_scan_item_count];
            lineToWifiScanItem(line, &record);
            bool keep = record.ssid[0] != '\0';
            for (int i = 0; keep && i < g_wifi_scan_item_count; ++i)
                keep = strcmp(g_wifi_scan_item[i].ssid, record.ssid) != 0;
            if (keep)
                ++g_wifi_scan_item_count;
            else
                memset(&record, 0, sizeof record);
        }
    }
    tprintf("wifi scan: %d networks\n", g_wifi_scan_item_count);
    pthread_mutex_unlock(&sLock);
    portico::postEvent(portico::EVENT_WIFI_SCAN_END, "Failed to push wifi scan event\n");
}

void rx_wifi_do_list_network() {
    runWpaCli({"list_network"}, kWpaSavedFile);
    wifiClock().sleepMs(100);
    g_wifi_saved_list_count = 0;
    memset(g_wifiBufMsgSavedList, 0, sizeof g_wifiBufMsgSavedList);
    if (services::read_to_buf(kWpaSavedFile, g_wifiBufMsgSavedList, kWifiBufSize - 1) <= 0)
        return;
    memset(g_wifi_saved_list_item, 0, sizeof g_wifi_saved_list_item);
    char* save = nullptr;
    for (char* line = strtok_r(g_wifiBufMsgSavedList, "\n", &save);
         line && g_wifi_saved_list_count < kWifiTableSize; line = strtok_r(nullptr, "\n", &save)) {
        WifiNetworkRecord& record = g_wifi_saved_list_item[g_wifi_saved_list_count];
        int columns = lineToWifiSavedItem(line, &record);
        if (record.ssid[0] != '\0' && columns >= 4)
            ++g_wifi_saved_list_count;
        else
            memset(&record, 0, sizeof record);
    }
}

int rx_wifi_find_network_id(const char* ssid) {
    if (!ssid)
        return -1;
    const int count = std::min(g_wifi_saved_list_count, kWifiTableSize);
    for (int i = 0; i < count; ++i)
        if (strcmp(g_wifi_saved_list_item[i].ssid, ssid) == 0)
            return g_wifi_saved_list_item[i].networkId;
    return -1;
}
