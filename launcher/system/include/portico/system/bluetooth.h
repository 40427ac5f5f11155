// The launcher's Bluetooth client of the Bluetooth manager, as the shell
// meets it: the picture of the paired devices that the answer reader keeps,
// its lock, the device list request and the look-up of a connected device
// of one kind. The Bluetooth menu is built on it.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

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
    int64_t lastInfoMs;  // when its state was last asked for (systemms), 0 at first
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
// answer reader then keeps their connected state current.
extern std::atomic<uint8_t> sCheckCurrentDevices;

// Body of the detached thread that reads the manager's answers; it keeps the
// device lists and posts the Bluetooth events.
void* bt_thread(void* arg);
// Asks the manager for the paired devices and waits at most 5 s for the
// answer.
void getBluetoothDevices();
// Looks, under sLock, for the first connected current device whose kind
// contains kind; 1 with its address in address, else 0 (address unchanged).
// For "audio" it also writes the address into kBtAudioAddressFile when that
// does not exist yet.
int getSpecifcBTDev(const char* kind, std::string& address);

// The Bluetooth list (window type 29); it runs its own thread "btmonitor"
// watching the Bluetooth switch.
class BTMenu;
// A new Bluetooth list for its menu window, which owns it.
class ListMenu;
ListMenu* newBTMenu();
