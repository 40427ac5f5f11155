#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "statora/features.h"
#include "statora/json.h"
#include "statora/keyshm.h"
#include "testsupport/sandbox.h"

namespace {

class Features : public testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/mnt/SDCARD/features.json");
        sandbox::removeAll("/usr/kavlon/features.json");
        sandbox::removeAll("/tmp/stay_awake");
        setSystemLanguage("");
    }
};

// The feature flags are set once per process: each check runs in a child,
// where they start at their initial values. True when `body` returned true.
bool inChild(const std::function<bool()>& body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    int status = -1;
    waitpid(pid, &status, 0);
    return status == 0;
}

struct FeatureCase {
    const char* name;
    const char* sdcard;  // null: no file on the card
    const char* internal;
    int bluetooth, suspend, battemp;
    bool stayAwake;
};

void PrintTo(const FeatureCase& c, std::ostream* os) {
    *os << c.name;
}

class FeatureFiles : public Features, public testing::WithParamInterface<FeatureCase> {};

TEST_P(FeatureFiles, Load) {
    const FeatureCase& c = GetParam();
    if (c.sdcard)
        sandbox::writeFile("/mnt/SDCARD/features.json", c.sdcard);
    if (c.internal)
        sandbox::writeFile("/usr/kavlon/features.json", c.internal);
    EXPECT_TRUE(inChild([&] {
        loadSystemFunction();
        return isBluetoothEanbled() == c.bluetooth && isSuspendEnabled() == c.suspend &&
               isBatteryTempEnabled() == c.battemp && sandbox::exists("/tmp/stay_awake") == c.stayAwake;
    }));
}

const FeatureCase kFeatureCases[] = {
    {"none anywhere", nullptr, nullptr, 0, 1, 0, false},
    {"internal only", nullptr, R"({"suspend":0})", 0, 0, 0, true},
    {"card first", R"({"bluetooth":2,"battemp":1})", R"({"suspend":0})", 2, 1, 1, false},
    {"stored as given", R"({"BlueTooth":-7,"suspend":3})", nullptr, -7, 3, 0, false},
    {"non-numbers ignored", R"({"bluetooth":true,"suspend":"0","battemp":null})", nullptr, 0, 1, 0, false},
    {"invalid json", R"({"suspend":0)", nullptr, 0, 1, 0, false},
    {"root not an object", R"([{"suspend":0}])", nullptr, 0, 1, 0, false},
    {"empty file", "", R"({"suspend":0})", 0, 1, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Table, FeatureFiles, testing::ValuesIn(kFeatureCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

// A FIFO on the card cannot be opened as a document: the internal file is
// read, and nothing waits on the FIFO.
TEST_F(Features, FifoOnTheCardIsPassedOver) {
    sandbox::writeFile("/usr/kavlon/features.json", R"({"suspend":0})");
    bool loaded = false;
    EXPECT_TRUE(sandbox::returnsWithFifoAt("/mnt/SDCARD/features.json", [&] {
        loaded = inChild([] {
            loadSystemFunction();
            return isSuspendEnabled() == 0;
        });
    }));
    EXPECT_TRUE(loaded);
}

TEST_F(Features, StayAwakeKeepsExistingFile) {
    sandbox::writeFile("/tmp/stay_awake", "x");
    sandbox::writeFile("/usr/kavlon/features.json", R"({"suspend":0})");
    EXPECT_TRUE(inChild([] {
        loadSystemFunction();
        return isSuspendEnabled() == 0;
    }));
    EXPECT_EQ(sandbox::readFile("/tmp/stay_awake"), "x");
}

TEST_F(Features, StayAwakeIsNeverCreatedThroughALink) {
    sandbox::removeAll("/tmp/elsewhere");
    ASSERT_EQ(symlink("/tmp/elsewhere", "/tmp/stay_awake"), 0);
    sandbox::writeFile("/usr/kavlon/features.json", R"({"suspend":0})");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(inChild([] {
        loadSystemFunction();
        return isSuspendEnabled() == 0;
    }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "create /tmp/stay_awake fail\n");
    EXPECT_FALSE(sandbox::exists("/tmp/elsewhere"));
}

TEST_F(Features, BluetoothFlagNeedsFeatureAndSwitch) {
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    sandbox::writeFile("/mnt/SDCARD/features.json", R"({"bluetooth":2})");
    EXPECT_TRUE(inChild([] {
        SetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH, 1);
        if (getBluetoothFlag(&gShmInfo) != 0)
            return false;  // the build offers no Bluetooth
        loadSystemFunction();
        if (isBluetoothEanbled() != 2 || getBluetoothFlag(&gShmInfo) != 1)
            return false;
        for (int value : {0, 2, -1}) {
            SetKeyShm(&gShmInfo, MONITOR_BLUETOOTH_SWITCH, value);
            if (getBluetoothFlag(&gShmInfo) != 0)
                return false;
        }
        return true;
    }));
    UninitKeyShm(&gShmInfo);
}

TEST_F(Features, LanguageAndLocalKey) {
    EXPECT_STREQ(getSystemLanguage(), "en.lang");
    EXPECT_STREQ(getLocalKey("x"), "x.en.lang");
    setSystemLanguage("ch.lang");
    EXPECT_STREQ(getLocalKey("title"), "title.ch.lang");
    // Cut to 63 characters, like the buffer callers rely on.
    std::string longKey(70, 'k');
    EXPECT_EQ(std::string(getLocalKey(longKey.c_str())), longKey.substr(0, 63));
    std::string longName(80, 'l');
    setSystemLanguage(longName.c_str());
    EXPECT_EQ(std::string(getSystemLanguage()), longName.substr(0, 63));
}

TEST_F(Features, LanguageEnvironment) {
    struct Case {
        const char* file;
        const char* lang;  // LANG afterwards; null: left as it was
    } cases[] = {{"en.lang", "en_US.UTF8"}, {"CH.LANG", "zh_CN.UTF8"}, {"es.lang", "es_ES.UTF8"},
                 {"pt.lang", "pt_BR.UTF8"}, {"jp.lang", "ja_JP.UTF8"}, {"Ko.Lang", "ko_KR.UTF8"},
                 {"FR.LANG", nullptr},      {"ru.lang", nullptr}};
    for (const Case& c : cases) {
        setenv("LANG", "C.UTF-8", 1);
        setSystemLanguage(c.file);
        EXPECT_STREQ(getSystemLanguage(), c.file);
        EXPECT_STREQ(getenv("LANG"), c.lang ? c.lang : "C.UTF-8") << c.file;
    }
}

TEST_F(Features, FontFollowsLanguage) {
    for (const char* lang : {"en.lang", "CH.lang", "es.lang", "pt.lang", "it.lang", "FR.LANG", "de.lang"}) {
        setSystemLanguage(lang);
        init_lang_font();
        EXPECT_STREQ(FONT_PATH, "regular.ttf") << lang;
    }
    for (const char* lang : {"ru.lang", "jp.lang", "ko.lang", "english"}) {
        setSystemLanguage(lang);
        init_lang_font();
        EXPECT_STREQ(FONT_PATH, "full.ttf") << lang;
    }
    testing::internal::CaptureStdout();
    setSystemLanguage("");
    init_lang_font();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "init_lang_font, lang=en.lang font=regular.ttf\n");
}

TEST_F(Features, TimeZone) {
    struct Case {
        const char* zone;
        const char* stored;
    } cases[] = {
        {"/usr/share/zoneinfo/Europe/Paris", "Europe/Paris"},
        {"Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo", nullptr},  // nothing after the folder: no slash to skip
        {"/usr/share/zoneinfo/", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        setTimeZone(c.zone);
        if (c.stored) {
            EXPECT_STREQ(getTimeZone(), c.stored) << c.zone;
        } else {
            EXPECT_EQ(getTimeZone(), nullptr) << (c.zone ? c.zone : "(null)");
        }
    }
    std::string longZone(300, 'z');
    setTimeZone(longZone.c_str());
    EXPECT_EQ(std::string(getTimeZone()), longZone.substr(0, 255));
}

TEST_F(Features, ClockFlagsStoredAsGiven) {
    EXPECT_EQ(getSyncTimeFromNetworkFlag(), 1);
    EXPECT_EQ(get24HourClockFlag(), 1);
    setSyncTimeFromNetworkFlag(5);
    set24HourClockFlag(0);
    EXPECT_EQ(getSyncTimeFromNetworkFlag(), 5);
    EXPECT_EQ(get24HourClockFlag(), 0);
}

TEST_F(Features, OsdShortcutNames) {
    EXPECT_EQ(getOSDShortcutNumber(), 22);
    EXPECT_STREQ(getOSDShorcut(0), "MENU+SELECT");
    EXPECT_STREQ(getOSDShorcut(11), "SELECT+START");
    EXPECT_STREQ(getOSDShorcut(20), "MENU+L2+R2");
    EXPECT_STREQ(getOSDShorcut(21), "OFF");
    EXPECT_EQ(getOSDShorcut(22), nullptr);
    EXPECT_EQ(getOSDShorcut(~0u), nullptr);
}

// The lookup itself, on the library's entry point.
class Lookup : public Features {
protected:
    cJSON* parse(const char* text) {
        doc_ = cJSON_Parse(text);
        return doc_;
    }
    void TearDown() override { cJSON_Delete(doc_); }
    cJSON* doc_ = nullptr;
};

const char* stringOf(const cJSON* item) {
    return item ? item->valuestring : "(none)";
}

TEST_F(Lookup, LocalisedItemWinsAndCaseIsFolded) {
    cJSON* doc =
        parse(R"({"label":"a","LABEL.en.lang":"b","Title":"t","title.CH.lang":"c","title.ch.lang":"d"})");
    EXPECT_STREQ(stringOf(statora::localisedItem(doc, "label")), "b");
    EXPECT_STREQ(stringOf(statora::localisedItem(doc, "title")), "t");
    setSystemLanguage("ch.lang");
    EXPECT_STREQ(stringOf(statora::localisedItem(doc, "label")), "a");
    EXPECT_STREQ(stringOf(statora::localisedItem(doc, "TITLE")), "c");  // first match in document order
    EXPECT_EQ(statora::localisedItem(doc, "titl"), nullptr);
    EXPECT_EQ(statora::localisedItem(doc, "title.ch"), nullptr);
    EXPECT_EQ(statora::localisedItem(nullptr, "label"), nullptr);
    EXPECT_EQ(statora::localisedItem(doc, nullptr), nullptr);
    // The plain lookup ignores the language.
    EXPECT_STREQ(stringOf(statora::itemIgnoringCase(doc, "TITLE")), "t");
}

TEST_F(Lookup, LongKeysAreComparedWhole) {
    std::string key(60, 'k');
    std::string doc = "{\"" + key + ".en.lang\":\"whole\",\"" + key + ".en\":\"cut\"}";
    parse(doc.c_str());
    EXPECT_STREQ(stringOf(statora::localisedItem(doc_, key.c_str())), "whole");
}

TEST_F(Lookup, SafeFromSeveralThreads) {
    // Each thread looks up its own key; a shared key buffer would mix them up.
    std::string text = "{";
    for (int i = 0; i < 8; ++i) {
        text += "\"key" + std::to_string(i) + ".en.lang\":" + std::to_string(i) + ",";
        text += "\"key" + std::to_string(i) + "\":-1,";
    }
    text.back() = '}';
    parse(text.c_str());
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            std::string key = "key" + std::to_string(t);
            for (int n = 0; n < 20000; ++n) {
                int value = -2;
                statora::numberItemValue(statora::localisedItem(doc_, key.c_str()), &value);
                if (value != t)
                    ++wrong[t];
            }
        });
    }
    for (int n = 0; n < 2000; ++n) setSystemLanguage("en.lang");  // the same language, rewritten
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

TEST_F(Lookup, NumberValues) {
    parse(R"({"a":7.9,"b":-7.9,"c":1e12,"d":-1e12,"e":true,"f":"3"})");
    struct Case {
        const char* key;
        bool ok;
        int value;
    } cases[] = {{"a", true, 7},   {"b", true, -7},  {"c", true, 2147483647}, {"d", true, -2147483647 - 1},
                 {"e", false, 99}, {"f", false, 99}, {"missing", false, 99}};
    for (const Case& c : cases) {
        int value = 99;
        EXPECT_EQ(statora::numberItemValue(statora::localisedItem(doc_, c.key), &value), c.ok) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

}  // namespace
