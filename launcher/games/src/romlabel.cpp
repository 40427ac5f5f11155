#include "portico/games/romlabel.h"

#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <statora/backend.h>
#include <statora/logger.h>

namespace {

class RomLabels {
public:
    virtual ~RomLabels() = default;
    virtual const char* title(const char* languageFile, const char* romName) = 0;
};

// The device's library, by its exported lookup.
class DeviceLabels : public RomLabels {
public:
    DeviceLabels() {
        mLibrary = dlopen("libromlabel.so", RTLD_NOW | RTLD_LOCAL);
        if (mLibrary)
            mLookup = reinterpret_cast<Lookup>(dlsym(mLibrary, "GetGameName"));
    }
    ~DeviceLabels() override {
        if (mLibrary)
            dlclose(mLibrary);
    }
    const char* title(const char* languageFile, const char* romName) override {
        return mLookup ? mLookup(languageFile, romName) : nullptr;
    }

private:
    using Lookup = const char* (*)(const char*, const char*);
    void* mLibrary = nullptr;
    Lookup mLookup = nullptr;
};

class TableLabels : public RomLabels {
public:
    explicit TableLabels(std::map<std::pair<std::string, std::string>, std::string> titles)
        : mTitles(std::move(titles)) {}
    const char* title(const char* languageFile, const char* romName) override {
        auto found = mTitles.find({languageFile, romName});
        return found == mTitles.end() ? nullptr : found->second.c_str();
    }

private:
    std::map<std::pair<std::string, std::string>, std::string> mTitles;
};

class NoLabels : public RomLabels {
public:
    const char* title(const char*, const char*) override { return nullptr; }
};

std::unique_ptr<RomLabels> makeDevice(const std::string&, std::string*) {
    return std::make_unique<DeviceLabels>();
}

std::unique_ptr<RomLabels> makeTable(const std::string& file, std::string* error) {
    std::ifstream in(file);
    if (!in) {
        *error = "cannot read " + file;
        return nullptr;
    }
    std::map<std::pair<std::string, std::string>, std::string> titles;
    for (std::string line; std::getline(in, line);) {
        size_t first = line.find('\t');
        size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
            continue;
        titles[{line.substr(0, first), line.substr(first + 1, second - first - 1)}] = line.substr(second + 1);
    }
    return std::make_unique<TableLabels>(std::move(titles));
}

std::unique_ptr<RomLabels> makeNone(const std::string&, std::string*) {
    return std::make_unique<NoLabels>();
}

constexpr statora::Backend<RomLabels> kLabelBackends[] = {
    {"device", makeDevice},
    {"table", makeTable},
    {"none", makeNone},
};

statora::BackendSlot<RomLabels, 3>& labelSlot() {
    static statora::BackendSlot<RomLabels, 3> slot("KAVLON_ROMLABEL", kLabelBackends);
    return slot;
}

}  // namespace

const char* GetGameName(const char* languageFile, const char* romName) {
    if (!languageFile || !romName)
        return nullptr;
    std::string why;
    std::shared_ptr<RomLabels> labels = labelSlot().get(&why);
    if (!labels) {
        // Once, not once a game.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            tprintf("rom titles: %s\n", why.c_str());
        return nullptr;
    }
    return labels->title(languageFile, romName);
}
