// statora: prints or changes one slot of the live settings record, or lists
// all twenty.
//
//   statora              usage and every slot
//   statora KEY          the slot's value
//   statora KEY VALUE    sets the slot
//
// KEY is a slot number or its short name. Exits 1 when the key is refused or
// the record cannot be attached.
#include <stdio.h>
#include <string.h>

#include "decimal.h"
#include "statora/keyshm.h"

namespace {

const char* const kNames[MONITOR_VALUE_MAX] = {
    "vol",        "brightness",   "keymap",      "mute",         "vol_changed", "bgmvol",      "netplay",
    "cpufreq",    "ledswitch",    "menustylel1", "ledvalue",     "menustylel2", "rumblelevel", "dimtime",
    "wifiswitch", "hostapswitch", "btswitch",    "rumbleswitch", "osdshortcut", "bconfirm",
};

// A whole decimal number, else the slot of that name, else -1.
int keyOf(const char* arg) {
    bool whole = false;
    int key = statora::leadingDecimal(arg, &whole);
    if (whole)
        return key;
    for (int i = 0; i < MONITOR_VALUE_MAX; ++i) {
        if (strcmp(arg, kNames[i]) == 0)
            return i;
    }
    return -1;
}

void listAll(const char* self, KeyShmInfo* info) {
    printf("KAVLON statora\n[read]\n  %s key\n\n[write]\n  %s key value\n\n", self, self);
    for (int i = 0; i < MONITOR_VALUE_MAX; ++i) {
        printf("key %d %s value %d\n", i, kNames[i], GetKeyShm(info, static_cast<MonitorValue>(i)));
    }
}

// Reads or writes one slot; false when the key is refused.
bool oneKey(int argc, char** argv, KeyShmInfo* info) {
    int key = keyOf(argv[1]);
    if (key < 0 || key >= MONITOR_VALUE_MAX) {
        fprintf(stderr, "key %d out of range [%d-%d)\n", key, 0, MONITOR_VALUE_MAX);
        return false;
    }
    auto slot = static_cast<MonitorValue>(key);
    if (argc == 2) {
        printf("%d\n", GetKeyShm(info, slot));
        return true;
    }
    int value = statora::leadingDecimal(argv[2]);
    int old = GetKeyShm(info, slot);
    SetKeyShm(info, slot, value);
    printf("key %d value %d => %d\n", key, old, GetKeyShm(info, slot));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    KeyShmInfo info{};
    // A failed attach still shows its messages and the values -1.
    bool attached = InitKeyShm(&info) >= 0;
    bool ok = true;
    if (argc < 2) {
        listAll(argv[0], &info);
    } else {
        ok = oneKey(argc, argv, &info);
    }
    UninitKeyShm(&info);
    return ok && attached ? 0 : 1;
}
