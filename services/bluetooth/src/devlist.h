// The paired-device list and its file, "/usr/kavlon/bluetooth_devices": a
// JSON array of {"addr","icon","name"}, most recently connected first.
#pragma once

#include "device.h"

namespace pairwell {

inline constexpr const char* kDeviceFile = "/usr/kavlon/bluetooth_devices";

// The devices of the file; an empty list when it is missing or unusable.
DeviceList loadBTDevices(const char* path = kDeviceFile);
// Replaces the file with the list (a new file renamed over the old one), or
// deletes it when the list is empty (-1). 0, or -1 when it cannot be written
// (the old file is then kept whole).
int saveBTDevices(const DeviceList& devices, const char* path = kDeviceFile);

// Puts the device at the front, taking over the stored icon and name of an
// entry with the same address for what is empty here and replacing that
// entry. 1 when an entry was replaced, else 0.
int addToDevices(DeviceList& devices, const char* addr, const char* icon, const char* name);
// Removes the first entry with the address.
void removeFromDevices(DeviceList& devices, const char* addr);

}  // namespace pairwell
