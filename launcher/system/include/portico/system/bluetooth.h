// The launcher's Bluetooth client of the Bluetooth manager: the picture of
// the paired and scanned devices that the answer reader keeps, its lock, the
// requests written into the manager's request FIFO, the answers read from its
// result FIFO (one JSON object each, written back to back), the bounded waits
// for an answer, the look-up of a connected device of one kind, and turning
// Bluetooth on and off through the hardware request service. The Bluetooth
// menu (btmenu.h) is built on it.
//
// Time: the waits for an answer and the period of the state requests run on
// the toolkit's clock (panoraClockMs), which tests step; the polls of flag
// files run on real time, their periods in gBtTimings (tests shorten them).
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct cJSON;

// While this file exists a Bluetooth audio device is connected; it holds
// that device's address, without a line end.
inline constexpr const char* kBtAudioAddressFile = "/tmp/btdev_addr";

// One Bluetooth device as the launcher knows it. Texts are NUL-terminated
// and cut to fit.
struct device_info_t {
    device_info_t();
    char name[64];
    char addr[18];
    char icon[64];  // the device's kind ("audio-headphones", "input-gaming", ...)
    char rssi[18];
    char theclass[18];
    bool connected;
    int64_t lastInfoMs;  // when its state was last asked for (panoraClockMs), 0 at first
};

// The paired devices with their connected state, the most recently
// connected first; devices a scan found besides them; addresses reported
// removed that the menu has not taken out yet. All three, and sBThreadRun,
// are guarded by sLock.
extern std::vector<device_info_t> sCurrentDevList;
extern std::vector<device_info_t> sNewDevList;
extern std::vector<std::string> sRemovedDevList;
extern pthread_mutex_t sLock;
// Broadcast (with sLock) when a device list, connect or remove answer came.
extern pthread_cond_t sCond;
// The answer reader runs while this is set; the shutdown clears it under
// sLock.
extern bool sBThreadRun;

// The Bluetooth manager's request FIFO (kBtRequestFifo), open read-write
// from the start-up to the shutdown; -1 while closed.
inline constexpr const char* kBtRequestFifo = "/tmp/bluetooth_request";
extern int sBTCmdFifo;
// Set (release) once the start-up has asked for the paired devices; the
// answer reader then keeps their connected state current. Cleared while the
// Bluetooth menu scans and while a pair or remove request runs.
extern std::atomic<uint8_t> sCheckCurrentDevices;
// The "bluetooth" switch of features.json: the device has Bluetooth (set by
// the start-up).
extern int sBluetoothEnable;

// The manager's answers, and its mark that it carries out requests.
inline constexpr const char* kBtResultFifo = "/tmp/bluetooth_result";
inline constexpr const char* kBtReadyFlag = "/tmp/bluetooth_ready";
// The hardware request service's requests that switch the radio.
inline constexpr const char* kBtTurnOnRequest = "/tmp/system/bluetooth_turn_on";
inline constexpr const char* kBtTurnOffRequest = "/tmp/system/bluetooth_turn_off";

// How long a sender waits for its answer, and how often the reader asks for
// the state of each current device (on the toolkit's clock).
inline constexpr int64_t kBtDeviceListWaitMs = 5000;
inline constexpr int64_t kBtPairWaitMs = 20000;
inline constexpr int64_t kBtInfoPeriodMs = 5000;
// Text gathered without a whole answer in it is dropped past this size.
inline constexpr size_t kBtAnswerLimit = 64 * 1024;

// The periods of the real-time polls (milliseconds).
struct BtTimings {
    unsigned flagPollMs = 1000;        // the reader, while the manager is not ready or the screen is off
    unsigned answerPollMs = 100;       // the reader's poll of the result FIFO
    unsigned infoGapMs = 50;           // between the state requests after a resume
    unsigned resumeSettleMs = 100;     // after them, before the scan
    unsigned requestPollMs = 100;      // waiting for the hardware request service
    unsigned switchOffSettleMs = 500;  // after "switchoff", before the radio goes off
    unsigned monitorPollMs = 100;      // the Bluetooth menu's watch of the switch
};
extern BtTimings gBtTimings;

// Whether text is a device address: six groups of two hexadecimal digits
// separated by colons.
bool isBtAddress(const char* text);
// Writes one request (its text and the terminating NUL in one write, which
// never blocks) into the request FIFO, opening it first when it is closed.
// 0, or -1 (logged) when the FIFO is missing or full.
int writeBtRequest(const char* text);
// "word address": refused (-1, logged) unless address is a device address.
int writeBtRequest(const char* word, const char* address);

// The answers a sender waits for. Each answer of the kind counts; a waiter
// waits for the first one after it started.
enum class BtAnswer { DeviceList, Connect, Remove };

class BtAnswerWait {
public:
    // Notes how many answers of kind have come (take it before writing the
    // request).
    explicit BtAnswerWait(BtAnswer kind);
    // Waits until the next answer of the kind or until timeoutMs after the
    // construction; true when the answer came.
    bool wait(int64_t timeoutMs);

private:
    BtAnswer mKind;
    uint64_t mSeen;
    int64_t mStart;
};

// Gathers the bytes read from the result FIFO and hands over each whole
// JSON value, in order, as its text; text between values that is not JSON
// is dropped with a log line ("bt_thread got invalid json: %s").
class BtAnswerStream {
public:
    using Handler = std::function<void(const std::string& value)>;
    void feed(const char* data, size_t n, const Handler& handle);
    size_t pending() const { return mBuffer.size(); }

private:
    std::string mBuffer;
};

// Acts on one answer by its "func" (scan, check, info, connect, remove,
// getdevs; the others are dropped): changes the device lists, wakes the
// waiters and posts the Bluetooth events.
void handleBtAnswer(const cJSON* answer);

// Body of the thread that reads the manager's answers; it keeps the device
// lists and posts the Bluetooth events. Runs until sBThreadRun is cleared.
void* bt_thread(void* arg);
// Asks the manager for the paired devices and waits at most 5 s for the
// answer.
void getBluetoothDevices();
// Looks, under sLock, for the first connected current device whose kind
// contains kind; 1 with its address in address, else 0 (address unchanged).
// For "audio" it also writes the address into kBtAudioAddressFile when that
// does not exist yet.
int getSpecifcBTDev(const char* kind, std::string& address);

// Work of the progress dialogs that switch Bluetooth (each 60, which ends
// the dialog): turnOnBluetooth asks the hardware request service to turn
// the radio on, waits until it has, then does what bluetoothTurnedOn does
// (a fresh device list, then event 51); turnOffBluetooth asks the manager
// to disconnect every device and the service to turn the radio off, then
// does what bluetoothTurnedOff does (every device disconnected, the audio
// address file gone, event 50).
int turnOnBluetooth(void* arg);
int bluetoothTurnedOn(void* arg);
int turnOffBluetooth(void* arg);
int bluetoothTurnedOff(void* arg);

// The Bluetooth list (window type 29); it runs its own thread "btmonitor"
// watching the Bluetooth switch.
class BTMenu;
// A new Bluetooth list for its menu window, which owns it.
class ListMenu;
ListMenu* newBTMenu();
