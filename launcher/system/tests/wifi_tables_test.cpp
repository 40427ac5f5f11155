// The Wi-Fi network tables: wpa_cli's scan and saved-network listings
// parsed into records, the escapes of their names, the caps of both tables
// and the look-up of saved networks.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <panora/devstatus.h>
#include <services/clock.h>

#include "events.h"
#include "portico/events.h"
#include "portico/system/wifi.h"
#include "testsupport/sandbox.h"

namespace {

// wpa_cli as a fake: the scan and saved listings are the files the test
// writes, every other command answers "OK".
void fakeListings() {
    sandbox::fakeTool("wpa_cli",
                      "case \"$5\" in\n"
                      "scan_result) cat /tmp/fake_scan 2>/dev/null ;;\n"
                      "list_network) cat /tmp/fake_saved 2>/dev/null ;;\n"
                      "*) echo OK ;;\n"
                      "esac");
}

const char* const kScanHeader = "bssid / frequency / signal level / flags / ssid\n";
const char* const kSavedHeader = "network id / ssid / bssid / flags\n";

std::string scanLine(const std::string& bssid, const std::string& ssid, const std::string& signal = "-50",
                     const std::string& flags = "[WPA2-PSK-CCMP][ESS]") {
    return bssid + "\t2412\t" + signal + "\t" + flags + "\t" + ssid + "\n";
}

class WifiTables : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        events::flush();
        setWifiClock(&clock);
        fakeListings();
        publishWifiStatus(WPA_MSG{});
    }
    void TearDown() override {
        setWifiClock(nullptr);
        publishWifiStatus(WPA_MSG{});
        SDL_Quit();
    }
    void scan(const std::string& listing) {
        sandbox::writeFile("/tmp/fake_scan", listing);
        rx_wifi_do_scan();
    }
    void saved(const std::string& listing) {
        sandbox::writeFile("/tmp/fake_saved", listing);
        rx_wifi_do_list_network();
    }
    std::vector<std::string> scannedNames() {
        std::vector<std::string> names;
        for (int i = 0; i < g_wifi_scan_item_count; ++i) names.push_back(g_wifi_scan_item[i].ssid);
        return names;
    }
    services::SteppedClock clock;
};

TEST(WifiSsidDecoding, EscapesAndWhatIsNotOne) {
    struct Case {
        const char* printed;
        std::string decoded;
    } cases[] = {
        {"Plain", "Plain"},
        {"Caf\\xc3\\xa9", "Caf\xc3\xa9"},
        {"\\xE5\\x92\\x96\\xe5\\x95\\xa1", "\xe5\x92\x96\xe5\x95\xa1"},
        {"a\\b", "a\\b"},          // a lone backslash stays
        {"end\\", "end\\"},        // also at the end
        {"\\x4", "\\x4"},          // backslash-x without two digits
        {"\\xzz1", "\\xzz1"},      // or with no hex digits
        {"\\x41\\x", "A\\x"},      // a complete escape, then a cut one
        {"\\\\x41", "\\A"},        // the second backslash starts the escape
        {"q\\x22\\x5c", "q\"\\"},  // a quote and a backslash as bytes
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.printed, c.printed + strlen(c.printed) + 1);
        EXPECT_EQ(std::string(rxSsidFixUnicode(buffer.data(), static_cast<int>(buffer.size()))), c.decoded)
            << c.printed;
    }
    // The decoded name is at most 127 bytes.
    std::string longName;
    for (int i = 0; i < 200; ++i) longName += "\\x41";
    std::vector<char> buffer(longName.begin(), longName.end());
    buffer.push_back('\0');
    EXPECT_EQ(std::string(rxSsidFixUnicode(buffer.data(), static_cast<int>(buffer.size()))),
              std::string(127, 'A'));
}

TEST(WifiScanLine, Columns) {
    struct Case {
        std::string line;
        int columns;
        const char* bssid;
        int frequency;
        int signal;
        const char* ssid;
        int secured;
    } cases[] = {
        {"aa:bb:cc:dd:ee:ff\t2437\t-61\t[WPA2-PSK-CCMP][ESS]\tHome", 5, "aa:bb:cc:dd:ee:ff", 2437, -61,
         "Home", 1},
        {"aa:bb:cc:dd:ee:01\t5180\t-70\t[WEP][ESS]\tOld", 5, "aa:bb:cc:dd:ee:01", 5180, -70, "Old", 1},
        {"aa:bb:cc:dd:ee:02\t2412\t-40\t[ESS]\tCafe", 5, "aa:bb:cc:dd:ee:02", 2412, -40, "Cafe", 0},
        // No number in the signal or frequency column.
        {"aa:bb:cc:dd:ee:03\tnone\tweak\t[ESS]\tFar", 5, "aa:bb:cc:dd:ee:03", 0, -127, "Far", 0},
        // A hidden network: no name.
        {"aa:bb:cc:dd:ee:04\t2412\t-40\t[ESS]\t", 4, "aa:bb:cc:dd:ee:04", 2412, -40, "", 0},
        // wpa_cli's header line has no tabs.
        {"bssid / frequency / signal level / flags / ssid", 1, "bssid / frequency / sig", 0, -127, "", 0},
        {"", 0, "", 0, -127, "", 0},
        // Further columns are counted and ignored; an escaped name decoded.
        {"aa:bb:cc:dd:ee:05\t2412\t-40\t[ESS]\tCaf\\xc3\\xa9\textra", 6, "aa:bb:cc:dd:ee:05", 2412, -40,
         "Caf\xc3\xa9", 0},
    };
    for (const Case& c : cases) {
        WifiNetworkRecord record;
        memset(&record, 0x5a, sizeof record);
        EXPECT_EQ(lineToWifiScanItem(c.line.c_str(), &record), c.columns) << c.line;
        EXPECT_STREQ(record.bssid, c.bssid) << c.line;
        EXPECT_EQ(record.frequency, c.frequency) << c.line;
        EXPECT_EQ(record.signal, c.signal) << c.line;
        EXPECT_STREQ(record.ssid, c.ssid) << c.line;
        EXPECT_EQ(record.secured, c.secured) << c.line;
        EXPECT_EQ(record.networkId, 0) << c.line;
        EXPECT_EQ(record.current, 0) << c.line;
    }
}

TEST(WifiScanLine, LongFieldsAreCutAndTheConnectedNetworkIsCurrent) {
    WifiNetworkRecord record;
    const std::string flags(300, 'F');
    const std::string name(100, 'n');
    EXPECT_EQ(lineToWifiScanItem(("b\t1\t-1\t" + flags + "\t" + name).c_str(), &record), 5);
    EXPECT_EQ(std::string(record.flags), flags.substr(0, 127));
    EXPECT_EQ(std::string(record.ssid), name.substr(0, 63));

    WPA_MSG status{};
    status.state = 4;
    strcpy(status.ssid, "Home");
    publishWifiStatus(status);
    lineToWifiScanItem("b\t1\t-1\t[ESS]\tHome", &record);
    EXPECT_EQ(record.current, 1);
    lineToWifiScanItem("b\t1\t-1\t[ESS]\tHome2", &record);
    EXPECT_EQ(record.current, 0);
    publishWifiStatus(WPA_MSG{});
    lineToWifiScanItem("b\t1\t-1\t[ESS]\tHome", &record);
    EXPECT_EQ(record.current, 0);
}

TEST(WifiSavedLine, Columns) {
    struct Case {
        std::string line;
        int columns;
        int id;
        const char* ssid;
        int status;
    } cases[] = {
        {"0\tHome\tany\t[CURRENT]", 4, 0, "Home", 3},
        {"7\tOffice\tany\t[DISABLED]", 4, 7, "Office", 4},
        {"3\tCafe\tany\t", 4, 3, "Cafe", 0},
        {"x\tNoId\tany\t", 4, 0, "NoId", 0},
        {"2\t\tany\t[CURRENT]", 4, 2, "", 3},
        {"4\tShort\tany", 3, 4, "Short", 0},
        {"network id / ssid / bssid / flags", 1, 0, "", 0},
        {"5\tCaf\\xc3\\xa9\tany\t", 4, 5, "Caf\xc3\xa9", 0},
    };
    for (const Case& c : cases) {
        WifiNetworkRecord record;
        EXPECT_EQ(lineToWifiSavedItem(c.line.c_str(), &record), c.columns) << c.line;
        EXPECT_EQ(record.networkId, c.id) << c.line;
        EXPECT_STREQ(record.ssid, c.ssid) << c.line;
        EXPECT_EQ(record.status, c.status) << c.line;
    }
}

TEST_F(WifiTables, ScanKeepsTheFirstOfEachNameDropsHiddenOnesAndPostsItsEvent) {
    scan(std::string(kScanHeader) + scanLine("01", "Home", "-40") + "\r\n" + scanLine("02", "", "-30") +
         scanLine("03", "Home", "-20") + scanLine("04", "Cafe", "weak", "[ESS]"));
    EXPECT_EQ(scannedNames(), (std::vector<std::string>{"Home", "Cafe"}));
    EXPECT_STREQ(g_wifi_scan_item[0].bssid, "01");
    EXPECT_EQ(g_wifi_scan_item[0].signal, -40);
    EXPECT_EQ(g_wifi_scan_item[1].signal, -127);
    EXPECT_EQ(g_wifi_scan_item[1].secured, 0);
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{portico::EVENT_WIFI_SCAN_END});
    // The scan asked first, waited 1.5 s, then read the results.
    std::vector<std::vector<std::string>> calls = sandbox::toolCalls("wpa_cli");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-p", "/etc/wifi/sockets", "-i", "wlan0", "scan"}));
    EXPECT_EQ(calls[1], (std::vector<std::string>{"-p", "/etc/wifi/sockets", "-i", "wlan0", "scan_result"}));
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{1500});
    EXPECT_EQ(sandbox::readFile(kWpaScanFile), sandbox::readFile("/tmp/fake_scan"));
}

TEST_F(WifiTables, EmptyOrMissingResultsLeaveNoRowsAndStillPost) {
    scan(scanLine("01", "Home"));
    ASSERT_EQ(g_wifi_scan_item_count, 1);
    events::flush();
    sandbox::removeAll("/tmp/fake_scan");
    rx_wifi_do_scan();
    EXPECT_EQ(g_wifi_scan_item_count, 0);
    EXPECT_EQ(events::takeUserCodes(), std::vector<int>{portico::EVENT_WIFI_SCAN_END});
}

TEST_F(WifiTables, BothTablesHoldThirtyTwoAndReadNoFurtherThan16383Bytes) {
    std::string listing = kScanHeader;
    for (int i = 0; i < 33; ++i) listing += scanLine("b" + std::to_string(i), "Net" + std::to_string(i));
    scan(listing);
    ASSERT_EQ(g_wifi_scan_item_count, 32);
    EXPECT_STREQ(g_wifi_scan_item[31].ssid, "Net31");

    std::string savedListing = kSavedHeader;
    for (int i = 0; i < 33; ++i)
        savedListing += std::to_string(i) + "\tNet" + std::to_string(i) + "\tany\t\n";
    saved(savedListing);
    EXPECT_EQ(g_wifi_saved_list_count, 32);
    EXPECT_EQ(rx_wifi_find_network_id("Net31"), 31);
    EXPECT_EQ(rx_wifi_find_network_id("Net32"), -1);

    // A network whose line ends past byte 16383 of the output is not seen.
    std::string padded = std::string(16370, ' ') + "\n";  // the line is cut after its signal
    scan(padded + scanLine("b1", "Early") + scanLine("b2", "Late"));
    EXPECT_EQ(scannedNames(), std::vector<std::string>{});
    scan(std::string(16323, ' ') + "\n" + scanLine("b1", "Early") + scanLine("b2", "Late"));
    EXPECT_EQ(scannedNames(), (std::vector<std::string>{"Early"}));
}

TEST_F(WifiTables, SavedNetworksNeedANameAndFourColumns) {
    saved(std::string(kSavedHeader) + "0\tHome\tany\t[CURRENT]\n" + "1\t\tany\t\n" + "2\tShort\tany\n" +
          "\n" + "5\tOffice\tany\t[DISABLED]\n");
    ASSERT_EQ(g_wifi_saved_list_count, 2);
    EXPECT_EQ(g_wifi_saved_list_item[0].status, 3);
    EXPECT_EQ(g_wifi_saved_list_item[1].status, 4);
    EXPECT_EQ(rx_wifi_find_network_id("Office"), 5);
    EXPECT_EQ(rx_wifi_find_network_id("Short"), -1);
    EXPECT_EQ(rx_wifi_find_network_id(""), -1);
    EXPECT_EQ(sandbox::toolCalls("wpa_cli").back(),
              (std::vector<std::string>{"-p", "/etc/wifi/sockets", "-i", "wlan0", "list_network"}));
    EXPECT_EQ(clock.sleeps(), std::vector<int64_t>{100});

    // An unreadable listing empties the table.
    sandbox::removeAll("/tmp/fake_saved");
    rx_wifi_do_list_network();
    EXPECT_EQ(g_wifi_saved_list_count, 0);
    EXPECT_EQ(rx_wifi_find_network_id("Home"), -1);
}

TEST(WifiSecrets, PassphrasesAndTheirKey) {
    // IEEE 802.11i's test vector.
    EXPECT_EQ(wifiPsk("password", "IEEE"),
              "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e");
    EXPECT_EQ(wifiSsidHex(std::string("a\"\\\xff\0b", 6)), "61225cff0062");
    struct Case {
        const char* passphrase;
        bool valid;
    } cases[] = {
        {"12345678", true},          {"1234567", false}, {"with spaces ok", true}, {"tab\there1", false},
        {"caf\xc3\xa9latte", false}, {"", false},        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wifiPassphraseValid(c.passphrase), c.valid) << (c.passphrase ? c.passphrase : "(null)");
    EXPECT_TRUE(wifiPassphraseValid(std::string(63, '~').c_str()));
    EXPECT_FALSE(wifiPassphraseValid(std::string(64, 'a').c_str()));
}

}  // namespace
