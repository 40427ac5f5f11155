// rigkeeper, the hardware request service: other programs leave empty
// request files in /tmp/system (values for the volume and the brightness);
// each pass carries out at most one request of each group and removes it.
#pragma once

#include <stddef.h>
#include <sys/types.h>

#include <set>
#include <string>

#include "services/clock.h"
#include "services/radio.h"
#include "services/system_requests.h"
#include "statora/keyshm.h"

namespace rigkeeper {

inline constexpr int kMaxVolume = 20;
inline constexpr int kMaxBrightness = 10;
// How many characters of a value request are read.
inline constexpr size_t kMaxValueText = 31;

// The answer to "get_status", "/tmp/system/status".
struct SystemStatus {
    int volume = 0;
    int brightness = 0;
    int wifi = 0;
    int bluetooth = 0;
};
// The document: one formatted JSON object with the four values and the two
// maxima, in a fixed order.
std::string statusDocument(const SystemStatus& status);

// Creates the request folder, mode 0777 whatever the umask, when it is
// missing: false when it could not be made.
bool makeRequestFolder(const char* folder = services::kSystemRequestFolder);

class RequestService {
public:
    RequestService(services::Radio& radio, services::Clock& clock, KeyShmInfo* record, bool bluetoothFeature,
                   std::string folder = services::kSystemRequestFolder)
        : radio_(radio),
          clock_(clock),
          record_(record),
          bluetooth_(bluetoothFeature),
          folder_(std::move(folder)) {}

    // One pass over the request folder: Wi-Fi, Bluetooth, lights, rumble,
    // then status and values.
    void pass();

private:
    std::string path(const char* name) const { return folder_ + "/" + name; }
    // Whether the request is there: only a regular file is one. Anything
    // else under its name is logged once and left alone.
    bool pending(const char* name);
    void done(const char* name);
    // The number of a value request, clamped to 0..max: false when it
    // cannot be read.
    bool readValue(const char* name, int max, int* value);

    void wifi();
    void bluetooth();
    void lights();
    void rumble();
    void statusAndValues();
    void writeStatus();

    services::Radio& radio_;
    services::Clock& clock_;
    KeyShmInfo* record_;
    bool bluetooth_;
    std::string folder_;
    std::set<std::string> notFiles_;
};

}  // namespace rigkeeper
