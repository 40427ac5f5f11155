#include "statora/volume.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "kavlonmixer/mixer.h"
#include "statora/logger.h"
#include "statora/process.h"
#include "statora/system_state.h"

namespace {

constexpr int kMaxLevel = 20;
constexpr const char* kSecondCardDevice = "/dev/dsp1";
constexpr const char* kBtMixer = "bluealsa";
constexpr const char* kControlMarker = "Simple mixer control ";

// Card 0 takes an attenuation: 0 is loudest, 63 silent.
int codecValue(int level) {
    if (level <= 0)
        return 63;
    if (level > kMaxLevel)
        return 0;
    return (kMaxLevel - level) * 48 / kMaxLevel;
}

int secondCardValue(int level) {
    return std::clamp(level, 0, kMaxLevel) * 175 / kMaxLevel;
}

// Clamped first: an unclamped level gives values above the control's range,
// and a negative one a text that amixer would read as an option.
int btValue(int level) {
    return std::clamp(level, 0, kMaxLevel) * 127 / kMaxLevel;
}

void setCardControl(unsigned card, unsigned ctlId, int value) {
    struct mixer* m = mixer_open(card);
    if (!m) {
        tprintf("fail to open mixer %d\n", static_cast<int>(card));
        return;
    }
    struct mixer_ctl* ctl = mixer_get_ctl(m, ctlId);
    if (!ctl) {
        tprintf("fail to open mixer %d ctl %d\n", static_cast<int>(card), static_cast<int>(ctlId));
    } else {
        unsigned channels = mixer_ctl_get_num_values(ctl);
        tprintf("set card %d ctl %d to %d, num_ctl_values %d\n", static_cast<int>(card),
                static_cast<int>(ctlId), value, static_cast<int>(channels));
        for (unsigned i = 0; i < channels; ++i) {
            if (mixer_ctl_set_value(ctl, i, value) != 0) {
                fprintf(stderr, "Error: invalid value\n");
                break;
            }
        }
    }
    mixer_close(m);
}

// The first line of the control file, at most 127 characters; false when
// there is no file.
bool readBtControl(std::string* name) {
    FILE* f = fopen(BT_VOLUME_CONTROL_FILE, "r");
    if (!f)
        return false;
    char line[128] = "";
    if (!fgets(line, sizeof line, f))
        line[0] = '\0';
    fclose(f);
    line[strcspn(line, "\n")] = '\0';
    *name = line;
    return true;
}

// The control name of an "amixer scontents" line: the text between the
// first single quote after the marker and the last quote of the line.
bool controlNameOf(const std::string& line, std::string* name) {
    size_t marker = line.find(kControlMarker);
    if (marker == std::string::npos)
        return false;
    size_t open = line.find('\'', marker + strlen(kControlMarker));
    size_t close = line.rfind('\'');
    if (open == std::string::npos || close == open)
        return false;
    *name = line.substr(open + 1, close - open - 1);
    return true;
}

}  // namespace

int sunxi_set_volume(int level) {
    setCardControl(0, 3, codecValue(level));
    if (access(kSecondCardDevice, R_OK) == 0)
        setCardControl(1, 9, secondCardValue(level));
    sunxi_set_bt_volume(level);
    return 0;
}

int sunxi_set_bt_volume(int level) {
    std::string control;
    if (!readBtControl(&control))
        return 0;
    // The name comes from the Bluetooth device: it is one argument, after
    // the end of amixer's options, whatever characters it holds.
    statora::runProgram({"amixer", "-D", kBtMixer, "--", "sset", control, std::to_string(btValue(level))});
    return 0;
}

int create_bt_volume_dev(void) {
    std::string found;
    bool any = false;
    statora::runProgramReadLines({"amixer", "scontents", "-D", kBtMixer}, [&](const std::string& line) {
        tprintf("check bt device %s\n", line.c_str());
        std::string name;
        if (controlNameOf(line, &name)) {
            found = name;
            any = true;
        }
    });
    // The last control listed wins.
    if (any && statora::replaceDocument(BT_VOLUME_CONTROL_FILE, found.c_str()) != 0) {
        tprintf("cannot write %s: %s\n", BT_VOLUME_CONTROL_FILE, strerror(errno));
    }
    return 0;
}

int remove_bt_volume_dev(void) {
    unlink(BT_VOLUME_CONTROL_FILE);
    return 0;
}

int sunxi_init(void) {
    return 0;
}

int sunxi_uninit(void) {
    return 0;
}
