#include <sys/ipc.h>
#include <sys/shm.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statora/keyshm.h"
#include "testsupport/sandbox.h"

namespace {

sandbox::RunResult statora(std::vector<std::string> args = {}) {
    args.insert(args.begin(), STATORA_BIN);
    return sandbox::run(args);
}

class StatoraTool : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(InitKeyShm(&info_), 0);
        for (int k = 0; k < MONITOR_VALUE_MAX; ++k) setSlot(static_cast<MonitorValue>(k), 0);
    }
    void TearDown() override { UninitKeyShm(&info_); }

    int slot(MonitorValue key) { return GetKeyShm(&info_, key); }
    void setSlot(MonitorValue key, int value) { SetKeyShm(&info_, key, value); }

    KeyShmInfo info_{};
};

TEST_F(StatoraTool, ListsUsageAndEverySlot) {
    for (int k = 0; k < MONITOR_VALUE_MAX; ++k) setSlot(static_cast<MonitorValue>(k), k * 10 - 5);
    auto r = statora();
    const std::string self = STATORA_BIN;
    EXPECT_EQ(r.out, "KAVLON statora\n[read]\n  " + self + " key\n\n[write]\n  " + self +
                         " key value\n\n"
                         "key 0 vol value -5\nkey 1 brightness value 5\nkey 2 keymap value 15\n"
                         "key 3 mute value 25\nkey 4 vol_changed value 35\nkey 5 bgmvol value 45\n"
                         "key 6 netplay value 55\nkey 7 cpufreq value 65\nkey 8 ledswitch value 75\n"
                         "key 9 menustylel1 value 85\nkey 10 ledvalue value 95\n"
                         "key 11 menustylel2 value 105\nkey 12 rumblelevel value 115\n"
                         "key 13 dimtime value 125\nkey 14 wifiswitch value 135\n"
                         "key 15 hostapswitch value 145\nkey 16 btswitch value 155\n"
                         "key 17 rumbleswitch value 165\nkey 18 osdshortcut value 175\n"
                         "key 19 bconfirm value 185\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(StatoraTool, ReadsBySlotNumberOrName) {
    setSlot(MONITOR_VOLUME, 14);
    setSlot(MONITOR_B_CONFIRM, -3);
    const std::pair<std::string, std::string> cases[] = {
        {"vol", "14\n"}, {"0", "14\n"}, {"+0", "14\n"}, {"-0", "14\n"}, {"bconfirm", "-3\n"}, {"19", "-3\n"},
    };
    for (const auto& [arg, out] : cases) {
        SCOPED_TRACE(arg);
        auto r = statora({arg});
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(StatoraTool, RefusedKeysFailWithoutChanges) {
    for (int k = 0; k < MONITOR_VALUE_MAX; ++k) setSlot(static_cast<MonitorValue>(k), 7);
    // Names are case-sensitive; a key must be a whole number or a name.
    const std::pair<std::string, int> cases[] = {
        {"Vol", -1}, {"20", 20}, {"3x", -1},         {"-1", -1},
        {"", -1},    {" 3", -1}, {"2147483648", -1}, {"-2147483648", -2147483648},
    };
    for (const auto& [arg, key] : cases) {
        for (const auto& extra : std::vector<std::vector<std::string>>{{}, {"5"}}) {
            SCOPED_TRACE(arg + (extra.empty() ? "" : " 5"));
            std::vector<std::string> args{arg};
            args.insert(args.end(), extra.begin(), extra.end());
            auto r = statora(args);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "key " + std::to_string(key) + " out of range [0-20)\n");
            EXPECT_EQ(r.status, 1);
        }
    }
    for (int k = 0; k < MONITOR_VALUE_MAX; ++k) EXPECT_EQ(slot(static_cast<MonitorValue>(k)), 7) << k;
}

TEST_F(StatoraTool, WritesAndReportsOldAndNewValue) {
    auto r = statora({"bconfirm", "1"});
    EXPECT_EQ(r.out, "key 19 value 0 => 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(slot(MONITOR_B_CONFIRM), 1);

    // The value is its leading decimal number; arguments after it are ignored.
    const std::pair<std::string, int> values[] = {
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {"+7", 7},
        {"", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    int old = 0;
    for (const auto& [text, value] : values) {
        SCOPED_TRACE(text);
        r = statora({"13", text, "99"});
        EXPECT_EQ(r.out, "key 13 value " + std::to_string(old) + " => " + std::to_string(value) + "\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(slot(MONITOR_DIM_TIME), value);
        old = value;
    }
}

TEST(StatoraToolWithoutRecord, UnusableRecordFails) {
    // A segment of another size under the record's key cannot be attached.
    int old = shmget(KEY_SHM_KEY, 0, 0);
    if (old >= 0)
        shmctl(old, IPC_RMID, nullptr);
    int id = shmget(KEY_SHM_KEY, 16, IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(id, 0);
    auto r = statora({"vol"});
    EXPECT_EQ(r.out, "-1\n");
    EXPECT_NE(r.err.find("[InitKeyShm]: shmget failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.status, 1);
    r = statora({"vol", "3"});
    EXPECT_EQ(r.out, "key 0 value -1 => -1\n");
    EXPECT_EQ(r.status, 1);
    shmctl(id, IPC_RMID, nullptr);
}

}  // namespace
