#include "devlist.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "statora/logger.h"
#include "statora/system_state.h"

namespace pairwell {
namespace {

const char* stringItem(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

}  // namespace

DeviceList loadBTDevices(const char* path) {
    DeviceList devices;
    FILE* file = statora::openDocument(path);
    if (!file) {
        tprintf("open %s fail\n", path);
        return devices;
    }
    char* text = nullptr;
    cJSON* root = loadContent(path, file, &text) == 0 ? cJSON_Parse(text) : nullptr;
    free(text);
    fclose(file);
    if (!cJSON_IsArray(root)) {
        if (root)
            tprintf("%s is not a list of devices\n", path);
        cJSON_Delete(root);
        return devices;
    }
    tprintf("loadBTDevices %d items\n", cJSON_GetArraySize(root));
    const cJSON* element;
    cJSON_ArrayForEach(element, root) {
        const char* addr = stringItem(element, "addr");
        if (!addr)
            continue;
        device_info_t device;
        device_info_t::set(device.addr, addr);
        if (const char* icon = stringItem(element, "icon"))
            device_info_t::set(device.icon, icon);
        if (const char* name = stringItem(element, "name"))
            device_info_t::set(device.name, name);
        devices.push_back(device);
    }
    cJSON_Delete(root);
    return devices;
}

int saveBTDevices(const DeviceList& devices, const char* path) {
    if (devices.empty()) {
        if (unlink(path) != 0 && errno != ENOENT)
            tprintf("cannot delete %s: %s\n", path, strerror(errno));
        return -1;
    }
    cJSON* root = cJSON_CreateArray();
    bool ok = root != nullptr;
    for (const device_info_t& device : devices) {
        if (!ok)
            break;
        cJSON* item = cJSON_CreateObject();
        ok = item && cJSON_AddItemToArray(root, item) && cJSON_AddStringToObject(item, "addr", device.addr) &&
             cJSON_AddStringToObject(item, "icon", device.icon) &&
             cJSON_AddStringToObject(item, "name", device.name);
    }
    char* text = ok ? cJSON_Print(root) : nullptr;
    cJSON_Delete(root);
    int result = text ? statora::replaceDocument(path, text) : -1;
    if (result != 0)
        tprintf("open %s fail\n", path);
    free(text);
    return result;
}

int addToDevices(DeviceList& devices, const char* addr, const char* icon, const char* name) {
    device_info_t device;
    device_info_t::set(device.addr, addr);
    if (icon && icon[0])
        device_info_t::set(device.icon, icon);
    if (name && name[0])
        device_info_t::set(device.name, name);
    int replaced = 0;
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (strncmp(it->addr, device.addr, sizeof device.addr) != 0)
            continue;
        if (!device.icon[0])
            device_info_t::set(device.icon, it->icon);
        if (!device.name[0])
            device_info_t::set(device.name, it->name);
        devices.erase(it);
        replaced = 1;
        break;
    }
    devices.insert(devices.begin(), device);
    return replaced;
}

void removeFromDevices(DeviceList& devices, const char* addr) {
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        if (strncmp(it->addr, addr, sizeof it->addr) == 0) {
            devices.erase(it);
            return;
        }
    }
}

}  // namespace pairwell
