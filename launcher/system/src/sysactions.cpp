#include "portico/system/sysactions.h"

#include <unistd.h>

#include <statora/logger.h>
#include <statora/process.h>
#include <statora/system_state.h>

#include <fstream>
#include <sstream>
#include <string>

#include "portico/dialogs.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/progress.h"
#include "portico/system/hostapd.h"
#include "portico/window.h"

using namespace portico;

namespace {

// The row's dialog: OK runs work in a progress dialog showing progressText.
void confirm(int title, int message, int progressText, int (*work)(void*)) {
    auto* progress = new PopupProgressAction(-1, progressText, new GeneralAction(-1, work, nullptr), 1);
    auto* dialog = new DialogWindow(title, message, false, progress, nullptr);
    dialog->init();
    portico::pushWindow(dialog);
}

void removeFile(const char* path) {
    if (unlink(path) == 0)
        tprintf("removed %s\n", path);
}

// The factory copy over the client's configuration, whole or not at all.
void restoreWpaConfiguration() {
    std::ifstream in(kWpaSupplicantFactory, std::ios::binary);
    if (!in) {
        tprintf("open %s fail\n", kWpaSupplicantFactory);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string copy = text.str();
    if (statora::replaceFileBytes(kWpaSupplicantConf, copy.data(), copy.size()) != 0)
        tprintf("write %s fail\n", kWpaSupplicantConf);
}

void restoreHotspot() {
    std::string file = kHostapdConf;
    std::string key = "ssid";
    std::string value = kFactoryHotspotSsid;
    replaceline(file, key, value);
    key = "wpa_passphrase";
    value = kFactoryHotspotPassphrase;
    replaceline(file, key, value);
}

}  // namespace

int PowerOffAction::dowork(void*) {
    confirm(kTextPowerOff, kTextPowerOff, kTextPowerOff, poweroff);
    return 0;
}

int RebootEfexAction::dowork(void*) {
    confirm(kTextFlashMode, kTextRebootFlash, kTextFlashMode, rebootefex);
    return 0;
}

int FactoryResetAction::dowork(void*) {
    confirm(kTextResumeDefault, kTextResumeMessage, kTextReset, removeuserdata);
    return 0;
}

int RefreshRomsAction::dowork(void*) {
    confirm(kTextRefreshRoms, kTextRefreshMessage, kTextRefresh, removeDBAndKeymap);
    return 0;
}

int rebootefex(void*) {
    statora::runProgram({"reboot", "efex"});
    return STACK_CLOSE;
}

int removeuserdata(void*) {
    tprintf("removeuserdata\n");
    removeDBAndKeymap(nullptr);
    removeFile(kFavouritesFile);
    gFavoriteChanged = 1;
    removeFile(SYSTEM_STATE_FILE);
    for (const char* path : {kLanguageInitedFile, kVideoPlayerSettings, kStreamingSettings}) removeFile(path);
    gRecentList.clear();
    removeFile(kRecentListFile);
    sync();
    gRecentListChanged = 1;
    restoreWpaConfiguration();
    restoreHotspot();
    sync();
    statora::runProgram({"reboot"});
    return STACK_CLOSE;
}
