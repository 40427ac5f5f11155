#include "portico/start.h"

#include "portico/progress.h"

#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <cjson/cJSON.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <panora/devstatus.h>
#include <panora/pinyin.h>
#include <panora/screen.h>
#include <statora/device.h>
#include <statora/features.h>
#include <statora/flagfile.h>
#include <statora/json.h>
#include <statora/logger.h>
#include <statora/process.h>

#include "portico/bars.h"
#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"
#include "portico/games/recent.h"
#include "portico/games/romdb.h"
#include "portico/games/romfiles.h"
#include "portico/iconmenu.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/menuwindow.h"
#include "portico/padscript.h"
#include "portico/scanning.h"
#include "portico/settings.h"
#include "portico/system/bluetooth.h"
#include "portico/system/store.h"
#include "portico/system/wifi.h"
#include "portico/theme.h"
#include "portico/threads.h"
#include "portico/windowfactory.h"

int sEnableBatteryTemp = 0;
int s_disp_fd = -1;
KavlosWindow* gMainWindow = nullptr;

namespace portico {

namespace {

SDL_Thread* sRoutineThread = nullptr;
SDL_Thread* sHotplugThread = nullptr;

int slot(MonitorValue key) {
    return GetKeyShm(&gShmInfo, key);
}

bool processRuns(const char* name) {
    return check_process_exist(name, 0) > 0;
}

void run(std::initializer_list<std::string> argv) {
    statora::runProgram(std::vector<std::string>(argv), {.nullInput = true});
}

bool exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

void makeFolder(const char* path) {
    if (!exists(path))
        mkdir(path, 0777);
}

// A document read whole and parsed, or null with "open %s fail" or "load %s
// fail".
cJSON* readDocument(const char* path) {
    FILE* file = statora::openDocument(path);
    if (!file) {
        tprintf("open %s fail\n", path);
        return nullptr;
    }
    cJSON* root = statora::parseFile(path, file);
    fclose(file);
    if (!root)
        tprintf("load %s fail\n", path);
    return root;
}

void replaceText(const char* path, const char* text) {
    if (statora::replaceFile(path, text) != 0)
        tprintf("write %s fail: %s\n", path, strerror(errno));
}

void startDetached(void* (*body)(void*)) {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, body, nullptr) == 0)
        pthread_detach(thread);
}

struct BuiltInSystem {
    const char* romFolder;
    const char* licence;
    const char* source;
};

constexpr BuiltInSystem kBuiltInSystems[] = {
    {"/mnt/SDCARD/Roms/ARCADE/", "/mnt/SDCARD/Roms/ARCADE//COPYING", "/usr/kavlon/res/licenses/mame/COPYING"},
    {"/mnt/SDCARD/Roms/NEOGEO/", "/mnt/SDCARD/Roms/NEOGEO//COPYING", "/usr/kavlon/res/licenses/mame/COPYING"},
    {"/mnt/SDCARD/Roms/FC/", "/mnt/SDCARD/Roms/FC//COPYING", "/usr/kavlon/res/licenses/fceux/COPYING"},
    {"/mnt/SDCARD/Roms/SFC/", "/mnt/SDCARD/Roms/SFC//LICENSE", "/usr/kavlon/res/licenses/bsnes/LICENSE"},
    {"/mnt/SDCARD/Roms/GB/", "/mnt/SDCARD/Roms/GB//COPYING", "/usr/kavlon/res/licenses/gamebatte/COPYING"},
    {"/mnt/SDCARD/Roms/MD/", "/mnt/SDCARD/Roms/MD//COPYING", "/usr/kavlon/res/licenses/picodrive/COPYING"},
    {"/mnt/SDCARD/Roms/GBA/", "/mnt/SDCARD/Roms/GBA//COPYING.DOC",
     "/usr/kavlon/res/licenses/gPsp/COPYING.DOC"},
    {"/mnt/SDCARD/Roms/MS/", "/mnt/SDCARD/Roms/MS//license", "/usr/kavlon/res/licenses/sms/license"},
    {"/mnt/SDCARD/Roms/PCE/", "/mnt/SDCARD/Roms/PCE//COPYING", "/usr/kavlon/res/licenses/temper/COPYING"},
    {"/mnt/SDCARD/Roms/PS", "/mnt/SDCARD/Roms/PS/COPYING", "/usr/kavlon/res/licenses/pcsx_rearmed/COPYING"},
};
constexpr const char* kImageFolders[] = {
    "/mnt/SDCARD/Imgs/ARCADE/", "/mnt/SDCARD/Imgs/NEOGEO/", "/mnt/SDCARD/Imgs/FC/",  "/mnt/SDCARD/Imgs/SFC/",
    "/mnt/SDCARD/Imgs/GB/",     "/mnt/SDCARD/Imgs/MD/",     "/mnt/SDCARD/Imgs/GBA/", "/mnt/SDCARD/Imgs/MS/",
    "/mnt/SDCARD/Imgs/PCE/",    "/mnt/SDCARD/Imgs/PS",
};

constexpr const char* kMotorVoltages[] = {"500000", "2000000", "2500000", "3000000", "3300000", "3500000"};

// The state file's windows, built by type, restored and initialised.
int restoreFromStateFile(std::vector<KavlosWindow*>& stack) {
    FILE* file = fopen(kWindowStateFile, "r");
    if (!file) {
        tprintf("open %s fail\n", kWindowStateFile);
        return 0;
    }
    char* text = nullptr;
    int count = 0;
    if (loadContent(kWindowStateFile, file, &text) == 0) {
        cJSON* root = cJSON_Parse(text);
        cJSON* list = cJSON_GetObjectItem(root, "list");
        cJSON* element = nullptr;
        cJSON_ArrayForEach(element, (cJSON_IsArray(list) ? list : nullptr)) {
            int title, type;
            if (!statora::numberItemValue(cJSON_GetObjectItem(element, "title"), &title) ||
                !statora::numberItemValue(cJSON_GetObjectItem(element, "type"), &type))
                continue;
            KavlosWindow* window = buildWindow(title, type);
            window->restoreState(element);
            window->init();
            stack.push_back(window);
            if (type == 0)
                gMainWindow = window;
            ++count;
        }
        cJSON_Delete(root);
    }
    free(text);
    fclose(file);
    unlink(kWindowStateFile);
    tprintf("%d windows restored\n", count);
    return count;
}

void readListPositions() {
    FILE* file = fopen(kListPositionFile, "r");
    if (!file) {
        tprintf("open %s fail\n", kListPositionFile);
        return;
    }
    cJSON* root = statora::parseFile(kListPositionFile, file);
    fclose(file);
    cJSON* list = cJSON_GetObjectItem(root, "list");
    cJSON* element = nullptr;
    cJSON_ArrayForEach(element, (cJSON_IsArray(list) ? list : nullptr)) {
        cJSON* rompath = cJSON_GetObjectItem(element, "rompath");
        int pos, start, end;
        if (cJSON_IsString(rompath) && statora::numberItemValue(cJSON_GetObjectItem(element, "pos"), &pos) &&
            statora::numberItemValue(cJSON_GetObjectItem(element, "start"), &start) &&
            statora::numberItemValue(cJSON_GetObjectItem(element, "end"), &end))
            add2SubWinIdx(gRomIdxs, rompath->valuestring, pos, start, end);
    }
    cJSON_Delete(root);
}

// The zone's file when it is an existing regular file below the zone
// folder (links inside it resolved), else empty.
std::string zoneFile(const char* zone) {
    std::string path = std::string(kZoneInfo) + "/" + zone;
    if (path.size() > 511)
        return {};
    char resolved[PATH_MAX], base[PATH_MAX];
    struct stat st;
    if (!realpath(path.c_str(), resolved) || !realpath(kZoneInfo, base) || stat(resolved, &st) != 0 ||
        !S_ISREG(st.st_mode))
        return {};
    std::string prefix = std::string(base) + "/";
    return strncmp(resolved, prefix.c_str(), prefix.size()) == 0 ? path : std::string();
}

}  // namespace

void readFeatures() {
    loadSystemFunction();
    sBluetoothEnable = isBluetoothEanbled();
    sEnableBatteryTemp = isBatteryTempEnabled();
}

void handOverTheme() {
    if (!gThemePath)
        return;
    std::string line = gThemePath[0] == '/' ? std::string(gThemePath) + "/skin/dezu_resource/" : gThemePath;
    for (const char* path : {kOsdThemeFile, kMusicThemeFile}) replaceText(path, line.c_str());
}

void startWifi() {
    if (slot(MONITOR_WIFI_SWITCH) != 0 && !processRuns("wpa_supplicant"))
        switch2WpaMode(-1);
    else if (slot(MONITOR_HOSTAP_SWITCH) != 0 && !processRuns("hostapd"))
        swicth2ApMode();
    startLauncherWifiMonitor(s_main_wifi_status_cb);
}

void startBluetooth() {
    sBTCmdFifo = open(kBtRequestFifo, O_RDWR | O_CLOEXEC);
    if (sBTCmdFifo < 0) {
        tprintf("open %s fail\n", kBtRequestFifo);
        return;
    }
    pthread_mutex_lock(&sLock);
    sBThreadRun = true;
    pthread_mutex_unlock(&sLock);
    startDetached(bt_thread);
    if (sBluetoothEnable && slot(MONITOR_BLUETOOTH_SWITCH) == 1) {
        tprintf("bluetooth flag on\n");
        getBluetoothDevices();
    } else {
        tprintf("bluetooth flag off\n");
        statora::createFlag("/tmp/system/bluetooth_turn_off");
    }
    sCheckCurrentDevices.store(1, std::memory_order_release);
}

void prepareDisplayLayer() {
    s_disp_fd = statora::dispOpen();
    statora::DispLayerBuffer config;
    config.set(statora::DISP_LAYER_CHANNEL, 1);
    config.set(statora::DISP_LAYER_ID, 0);
    LayerConfig(s_disp_fd, DISP_LAYER_GET_CONFIG, &config);
    config.set(statora::DISP_LAYER_ALPHA_MODE, 1);
    config.set(statora::DISP_LAYER_ALPHA_VALUE, 255);
    LayerConfig(s_disp_fd, DISP_LAYER_SET_CONFIG, &config);
    LayerConfig(s_disp_fd, DISP_LAYER_GET_CONFIG, &config);
}

void startJoysticks() {
    SDL_SetHint("SDL_ACCELEROMETER_AS_JOYSTICK", "0");
    for (const char* hint :
         {"SDL_JOYSTICK_HIDAPI_PS4_RUMBLE", "SDL_JOYSTICK_HIDAPI_PS5_RUMBLE", "SDL_JOYSTICK_HIDAPI_STEAM",
          "SDL_JOYSTICK_ROG_CHAKRAM", "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "SDL_LINUX_JOYSTICK_DEADZONES"})
        SDL_SetHint(hint, "1");
    for (const char* db : {"/mnt/SDCARD/system/gamecontrollerdb.txt", "/mnt/SDCARD/gamecontrollerdb.txt",
                           "/usr/kavlon/gamecontrollerdb.txt"}) {
        if (exists(db)) {
            SDL_GameControllerAddMappingsFromRW(SDL_RWFromFile(db, "rb"), 1);
            break;
        }
    }
    initJoyStick();
}

void chooseAudioDevice() {
    std::string address;
    if (processRuns("pairwell") && getSpecifcBTDev("audio", address)) {
        tprintf("use bluetooth : bluealsa");
        setenv("AUDIODEV", "bluealsa", 1);
    }
}

bool openMixer() {
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 64) < 0) {
        tprintf("Mix_OpenAudio: %s\n", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(4);
    SDL_ShowCursor(0);
    tprintf("sdl inited\n");
    return true;
}

bool openScreen() {
    if (!ScreenInit(1280, 720, 32, 0)) {
        fprintf(stderr, "Couldn't set video mode in UI: %s\n", SDL_GetError());
        return false;
    }
    tprintf("screen inited\n");
    return true;
}

void applyLeds() {
    SetKeyShm(&gShmInfo, MONITOR_VOLUME_CHANGED, 0);
    tprintf("menusytle level1 = %d, menusytle level1 = %d\n", slot(MONITOR_MENULIST_STYLE_L1),
            slot(MONITOR_MENULIST_STYLE_L2));
    tprintf("main ledon=%d\n", slot(MONITOR_LED_SWITCH));
    tprintf("main ledvalue=%d\n", slot(MONITOR_LED_BRIGHTNESS));
    int brightness = slot(MONITOR_LED_BRIGHTNESS);
    setLEDScaleMax(slot(MONITOR_LED_SWITCH) > 0 && brightness > 0 ? brightness : 0);
}

void linkTimeZone() {
    const char* zone = getTimeZone();
    if (!zone)
        return;
    std::string path = zoneFile(zone);
    if (path.empty()) {
        tprintf("time zone %s not found, %s kept\n", zone, kLocalTime);
        return;
    }
    unlink(kLocalTime);
    if (symlink(path.c_str(), kLocalTime) != 0)
        tprintf("link %s fail: %s\n", kLocalTime, strerror(errno));
}

void applyNetworkTime() {
    bool runs = processRuns("ntpd");
    if (getSyncTimeFromNetworkFlag() && !runs) {
        run({"/etc/init.d/sysntpd", "enable"});
        run({"/etc/init.d/ntpd", "restart"});
    } else if (!getSyncTimeFromNetworkFlag() && runs) {
        run({"/etc/init.d/sysntpd", "disable"});
        run({"/etc/init.d/ntpd", "stop"});
    }
}

void setCpuFrequency() {
    write2File("/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor", "ondemand\n");
    write2File("/sys/devices/system/cpu/cpu0/cpufreq/scaling_min_freq", "1200000\n");
    write2File("/sys/devices/system/cpu/cpu0/cpufreq/scaling_max_freq", "2000000\n");
}

bool loadStartTheme() {
    loadThemes();
    if (gThemePath && findTheme(gThemePath))
        tprintf("BgThemePath is %s\n", gThemePath);
    ThemeItem& theme = startTheme();
    if (&theme == &gDefaultTheme)
        tprintf("AgThemePath is %s\n", gThemePath);
    return init_skin(theme);
}

void makeInternalFolders() {
    for (const char* folder : {"/mnt/UDISK/Store/", "/mnt/UDISK/Apps", "/mnt/UDISK/Downloads"})
        makeFolder(folder);
}

void writeHotkeyShow() {
    int shortcut = slot(MONITOR_OSD_SHORTCUT);
    if (shortcut < 0 || shortcut > 21)
        return;
    makeFolder("/tmp/kavlon_osd");
    replaceText(kHotkeyShowFile, getOSDShorcut(static_cast<unsigned>(shortcut)));
}

void loadStoreUrls() {
    initStoreRecords(kStoreDownloadDir);
    if (cJSON* root = readDocument(kStoreUrlsFile)) {
        cJSON* element = nullptr;
        cJSON_ArrayForEach(element, (cJSON_IsArray(root) ? root : nullptr)) {
            cJSON* name = cJSON_GetObjectItem(element, "name");
            cJSON* url = cJSON_GetObjectItem(element, "url");
            if (cJSON_IsString(name) && cJSON_IsString(url) && name->valuestring[0] && url->valuestring[0])
                gStoreUrls.push_back(StoreUrl{name->valuestring, url->valuestring});
        }
        cJSON_Delete(root);
    }
    if (gStoreUrls.empty() || !gStoreUrl || !gStoreUrl[0]) {
        free(gStoreUrl);
        gStoreUrl = strdup(kDefaultStoreHost);
    }
    tprintf("storeurl size = %d, url = %s\n", static_cast<int>(gStoreUrls.size()), gStoreUrl);
}

void makeCardFolders() {
    if (sdcardOfOtherPlatform())
        return;
    for (const char* folder : {"/mnt/SDCARD/Apps", "/mnt/SDCARD/Roms", "/mnt/SDCARD/Imgs"})
        makeFolder(folder);
    for (const BuiltInSystem& system : kBuiltInSystems) {
        makeFolder(system.romFolder);
        // A system image without the licence has nothing to copy.
        if (!exists(system.licence) && exists(system.source))
            run({"cp", system.source, system.romFolder});
    }
    for (const char* folder : kImageFolders) makeFolder(folder);
}

void startWatchThreads() {
    routine_thread_lock = SDL_CreateMutex();
    routine_thread_cond = SDL_CreateCond();
    routine_thread_run = 1;
    sRoutineThread = SDL_CreateThread(routine_thread, "statroutinethread", nullptr);
    sHotplugThread = startHotplugThread();
}

void applyRumble() {
    write2File("/sys/class/gpio/gpio227/value", "0");
    int level = std::clamp(slot(MONITOR_RUMBLE_LEVEL), 0, 5);
    write2File("/sys/class/motor/voltage", kMotorVoltages[level]);
}

void applyVolumeAndKeys() {
    sunxi_set_volume(slot(MONITOR_VOLUME));
    const char keymap[] = "A,B,X,Y,L,R";
    if (FILE* file = fopen("/sys/module/gpio_keys_polled/parameters/button_config", "w")) {
        fwrite(keymap, 1, sizeof keymap, file);
        fclose(file);
    }
    tprintf("setup_keymap %d %s\n", 0, keymap);
    statora::removeFlag("/var/padrelay/rotate_270");
    setLCDBrightness(slot(MONITOR_BRIGHTNESS));
    if (gBGMMusic)
        Mix_PlayMusic(gBGMMusic, -1);
    int volume = slot(MONITOR_BGM_VOLUME) * 64 / 20;
    Mix_VolumeMusic(volume);
    tprintf("restore background music volume %d\n", volume);
}

void countRoms() {
    sScanning.store(1, std::memory_order_release);
    SDL_Thread* job = SDL_CreateThread(prepare_job, "enableswapthread", nullptr);
    if (!job) {
        sScanning.store(0, std::memory_order_release);
        return;
    }
    draw_back_internal("", "", "");
    drawprogress(getLangStr(75), SDL_Rect{610, 345, 70, 40}, false);
    SDL_WaitThread(job, nullptr);
}

void restoreWindows(std::vector<KavlosWindow*>& stack) {
    tprintf("try to restore\n");
    loopHooks().mainWindow = [] { return gMainWindow; };
    installMenuTypeHooks();
    // The list positions before the windows: a restored ROM list opens
    // where its folder was left.
    readListPositions();
    if (restoreFromStateFile(stack) == 0) {
        tprintf("nothing to restore\n");
        tprintf("create tab main window\n");
        stack.push_back(buildWindow(-1, 48));
        gMainWindow = buildWindow(-1, 0);
        gMainWindow->init();
        stack.push_back(gMainWindow);
    }
}

int startUp(int argc, char** argv, std::vector<KavlosWindow*>& stack) {
    if (!(argc > 1 && argv[1] && strncmp(argv[1], "-d", 2) == 0))
        initLogger(1);
    // A scripted pad in place of the device's (tests, the simulated device).
    if (!startPadDriver())
        return 2;
    readFeatures();
    InitKeyShm(&gShmInfo);
    loadSystemState();
    run({"/etc/init.d/sshd", gEnableSSH ? "start" : "stop"});
    handOverTheme();
    startWifi();
    startBluetooth();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        UninitKeyShm(&gShmInfo);
        return 2;
    }
    tprintf("ttf inited\n");
    if (TTF_Init() < 0) {
        fprintf(stderr, "Couldn't initialize TTF: %s\n", TTF_GetError());
        SDL_Quit();
        UninitKeyShm(&gShmInfo);
        return 2;
    }
    setenv("kavlon_show", "yes", 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    prepareDisplayLayer();
    startJoysticks();
    chooseAudioDevice();
    if (!openMixer()) {
        UninitKeyShm(&gShmInfo);
        cleanup(2);
    }
    if (!openScreen()) {
        ScreenUninit();
        UninitKeyShm(&gShmInfo);
        cleanup(2);
    }
    applyLeds();
    linkTimeZone();
    applyNetworkTime();
    setCpuFrequency();
    if (!loadStartTheme()) {
        fprintf(stderr, "Couldn't initialize skin: %s\n", SDL_GetError());
        uninit_skin();
        ScreenUninit();
        UninitKeyShm(&gShmInfo);
        cleanup(2);
    }
    makeInternalFolders();
    writeHotkeyShow();
    loadStoreUrls();
    makeCardFolders();
    initLang();
    startWatchThreads();
    applyRumble();
    InitPinYinMap();
    tprintf("dir is %s\n", argc > 0 && argv[0] ? argv[0] : "");
    loadEmusApps();
    applyVolumeAndKeys();
    countRoms();
    // The frame loop's power-off watch and the power key's dialog.
    installPowerOffDialogs();
    restoreWindows(stack);
    return -1;
}

void detachSettings() {
    // Every thread that reads the settings record is told to stop before
    // the record goes: the monitor's callback would read -1 for both radio
    // switches, which counts as on.
    stopLauncherWifiMonitor(500);
    tprintf("uninitBTThread\n");
    pthread_mutex_lock(&sLock);
    sBThreadRun = false;
    pthread_mutex_unlock(&sLock);
    if (sBTCmdFifo >= 0)
        close(sBTCmdFifo);
    sBTCmdFifo = -1;
    sCheckCurrentDevices.store(0, std::memory_order_release);
    UninitKeyShm(&gShmInfo);
}

void shutDown(std::vector<KavlosWindow*>& stack) {
    stopRoutineThread();
    if (sRoutineThread)
        SDL_WaitThread(sRoutineThread, nullptr);
    sRoutineThread = nullptr;
    stopHotplugThread();
    if (sHotplugThread)
        SDL_WaitThread(sHotplugThread, nullptr);
    sHotplugThread = nullptr;
    // The tab window off the stack (after code 68) is still the launcher's;
    // one the frame loop released cleared gMainWindow as it went.
    if (gMainWindow && std::find(stack.begin(), stack.end(), gMainWindow) == stack.end()) {
        gMainWindow->quit();
        delete gMainWindow;
    }
    freeWindows(stack);
    gMainWindow = nullptr;
    uninit_skin();
    for (AppIcon* icon : gAppIconList) delete icon;
    gAppIconList.clear();
    stopPadDriver();
    ScreenUninit();
    saveRecentList(kRecentListFile);
    detachSettings();
    closeJoyStick();
    tprintf("what happen\n");
    free(gThemePath);
    gThemePath = nullptr;
    cleanup(0);
}

int porticoMain(int argc, char** argv) {
    std::vector<KavlosWindow*> stack;
    int status = startUp(argc, argv, stack);
    if (status >= 0)
        return status;
    runWindows(stack);
    shutDown(stack);
    return 0;
}

}  // namespace portico

void cleanup(int code) {
    setenv("kavlon_show", "no", 1);
    Mix_CloseAudio();
    TTF_Quit();
    SDL_Quit();
    tprintf("quit\n");
    if (code)
        exit(code);
}
