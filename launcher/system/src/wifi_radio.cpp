// wpa_cli as the Wi-Fi code runs it, the key and name forms wpa_supplicant
// takes, and the two radio modes: client (wpa_supplicant and udhcpc) and
// access point (hostapd and udhcpd).
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <sstream>
#include <string>
#include <vector>

#include <services/command.h>
#include <services/proc.h>
#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include "portico/system/wifi.h"

namespace {

int findProcess(const char* name) {
    return services::check_process_exist(name);
}

int signalProcess(int pid, int sig) {
    return ::kill(pid, sig);
}

// Sends sig to the process named name when one runs.
void signalNamed(const char* name, int sig) {
    int pid = gWifiProcessOps.find(name);
    if (pid > 0)
        gWifiProcessOps.signal(pid, sig);
}

}  // namespace

WifiProcessOps gWifiProcessOps = {findProcess, signalProcess};

int runWpaCli(const std::vector<std::string>& command, const char* outputFile) {
    std::vector<std::string> argv = {"wpa_cli", "-p", kWpaSocketDir, "-i", kWpaInterface};
    argv.insert(argv.end(), command.begin(), command.end());
    statora::ProgramStream program;
    statora::ProgramOptions options;
    options.nullInput = true;
    if (!program.start(argv, options))
        return -1;
    std::string output;
    for (std::string piece; !(piece = program.readUpTo(4096)).empty();) output += piece;
    int status = program.close();
    if (outputFile && statora::replaceFile(outputFile, output.c_str()) != 0)
        tprintf("cannot write %s\n", outputFile);
    return status;
}

bool wifiPassphraseValid(const char* passphrase) {
    if (!passphrase)
        return false;
    size_t length = 0;
    for (const char* c = passphrase; *c; ++c, ++length)
        if (*c < 0x20 || *c > 0x7e)
            return false;
    return length >= 8 && length <= 63;
}

std::string wifiPsk(const std::string& passphrase, const std::string& ssid) {
    unsigned char key[32];
    if (PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()),
                               reinterpret_cast<const unsigned char*>(ssid.data()),
                               static_cast<int>(ssid.size()), 4096, sizeof key, key) != 1)
        return std::string();
    std::string hex = wifiSsidHex(std::string(reinterpret_cast<char*>(key), sizeof key));
    OPENSSL_cleanse(key, sizeof key);
    return hex;
}

std::string wifiSsidHex(const std::string& ssid) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(ssid.size() * 2);
    for (unsigned char c : ssid) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

void recordWifiMac() {
    std::string macs;
    statora::runProgramReadLines({"ifconfig"}, {.nullInput = true}, [&](const std::string& line) {
        if (line.find("HWaddr") == std::string::npos)
            return;
        std::istringstream words(line);
        std::string word;
        for (int i = 0; i < 5 && words >> word; ++i) {
        }
        if (words)
            macs += word + "\n";
    });
    statora::replaceFile("/tmp/wifimac", macs.c_str());
}

void switch2WpaMode(int hostapdPid) {
    tprintf("switch to wpa mode\n");
    if (hostapdPid > 0)
        gWifiProcessOps.signal(hostapdPid, SIGTERM);
    signalNamed("udhcpd", SIGKILL);
    services::runCommand({"ifconfig", "wlan0", "down"});
    services::killAll(SIGTERM, "wpa_supplicant");
    services::killAll(SIGKILL, "udhcpc");
    services::runCommand({"ifconfig", "wlan0", "up"});
    services::runCommand({"wpa_supplicant", "-B", "-D", "nl80211", "-iwlan0", "-c",
                          "/etc/wifi/wpa_supplicant.conf", "-O", kWpaSocketDir});
    services::startCommand({"udhcpc", "-i", "wlan0"});
    recordWifiMac();
}

void swicth2ApMode() {
    tprintf("switch to ap mode\n");
    signalNamed("wpa_supplicant", SIGTERM);
    signalNamed("udhcpc", SIGTERM);
    services::runCommand({"ifconfig", "wlan0", "down"});
    services::killAll(SIGKILL, "udhcpd");
    services::killAll(SIGTERM, "hostapd");
    services::runCommand({"ifconfig", "wlan0", "192.168.0.18", "up"});
    wifiClock().sleepMs(500);
    services::runCommand({"hostapd", "/etc/wifi/hostapd.conf", "-B"});
    services::startCommand({"udhcpd", "/etc/wifi/udhcpd.conf", "-f"});
    recordWifiMac();
}
