// The paired-device list and its file.
#include "devlist.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "support.h"
#include "testsupport/sandbox.h"

using namespace pairtest::addresses;
using pairtest::addrs;
using pairtest::device;
using pairwell::device_info_t;
using pairwell::DeviceList;

namespace {

class BtDeviceFile : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::makeDirs("/usr/kavlon");
        sandbox::removeAll(kFile);
    }
};

}  // namespace

TEST_F(BtDeviceFile, SavedFormattedAndLoadedBack) {
    DeviceList list = {device("AA:BB:CC:DD:EE:01", "audio-card", "Speaker"),
                       device("AA:BB:CC:DD:EE:02", "input-gaming", "Pad")};
    list[0].connected = 1;
    ASSERT_EQ(pairwell::saveBTDevices(list, kFile), 0);
    EXPECT_EQ(sandbox::readFile(kFile),
              "[{\n\t\t\"addr\":\t\"AA:BB:CC:DD:EE:01\",\n\t\t\"icon\":\t\"audio-card\",\n\t\t\"name\":"
              "\t\"Speaker\"\n\t}, "
              "{\n\t\t\"addr\":\t\"AA:BB:CC:DD:EE:02\",\n\t\t\"icon\":\t\"input-gaming\",\n\t\t\"name\":"
              "\t\"Pad\"\n\t}]");
    DeviceList loaded = pairwell::loadBTDevices(kFile);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_STREQ(loaded[0].addr, "AA:BB:CC:DD:EE:01");
    EXPECT_STREQ(loaded[0].icon, "audio-card");
    EXPECT_STREQ(loaded[0].name, "Speaker");
    EXPECT_EQ(loaded[0].connected, 0);
    EXPECT_STREQ(loaded[1].name, "Pad");
}

TEST_F(BtDeviceFile, AnEmptyListDeletesTheFile) {
    ASSERT_EQ(pairwell::saveBTDevices({device("AA:BB:CC:DD:EE:01", "", "")}, kFile), 0);
    ASSERT_TRUE(sandbox::exists(kFile));
    EXPECT_EQ(pairwell::saveBTDevices({}, kFile), -1);
    EXPECT_FALSE(sandbox::exists(kFile));
}

TEST_F(BtDeviceFile, ElementsAsTheyCome) {
    sandbox::writeFile(kFile, R"([{"addr":"AA:BB:CC:DD:EE:01:99","icon":"audio-card","name":")" +
                                  std::string(100, 'n') + R"("},
        {"icon":"x"}, 5, {"addr":7}, {"addr":"AA:BB:CC:DD:EE:02","icon":3}, "text"])");
    DeviceList loaded = pairwell::loadBTDevices(kFile);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_STREQ(loaded[0].addr, "AA:BB:CC:DD:EE:01");
    EXPECT_EQ(std::string(loaded[0].name), std::string(63, 'n'));
    EXPECT_STREQ(loaded[1].addr, "AA:BB:CC:DD:EE:02");
    EXPECT_STREQ(loaded[1].icon, "");
    EXPECT_STREQ(loaded[1].name, "");
}

TEST_F(BtDeviceFile, UnusableFilesGiveAnEmptyList) {
    const std::string cases[] = {"", "not json", "{\"addr\":\"AA:BB:CC:DD:EE:01\"}",
                                 "[" + std::string(140000, ' ') + "]"};
    for (const std::string& text : cases) {
        sandbox::writeFile(kFile, text);
        EXPECT_TRUE(pairwell::loadBTDevices(kFile).empty()) << text.substr(0, 40);
    }
    sandbox::removeAll(kFile);
    EXPECT_TRUE(pairwell::loadBTDevices(kFile).empty());
    EXPECT_TRUE(
        sandbox::returnsWithFifoAt(kFile, [] { EXPECT_TRUE(pairwell::loadBTDevices(kFile).empty()); }));
}

TEST(BtPairedList, AddPutsTheDeviceFirstAndKeepsWhatIsNotGiven) {
    DeviceList list = {device("AA:BB:CC:DD:EE:01", "audio-card", "Speaker"),
                       device("AA:BB:CC:DD:EE:02", "input-gaming", "Pad")};
    EXPECT_EQ(pairwell::addToDevices(list, "AA:BB:CC:DD:EE:02", "", "Pad 2"), 1);
    EXPECT_EQ(addrs(list), (std::vector<std::string>{"AA:BB:CC:DD:EE:02", "AA:BB:CC:DD:EE:01"}));
    EXPECT_STREQ(list[0].icon, "input-gaming");
    EXPECT_STREQ(list[0].name, "Pad 2");
    EXPECT_EQ(pairwell::addToDevices(list, "AA:BB:CC:DD:EE:03", "phone", ""), 0);
    EXPECT_EQ(addrs(list),
              (std::vector<std::string>{"AA:BB:CC:DD:EE:03", "AA:BB:CC:DD:EE:02", "AA:BB:CC:DD:EE:01"}));
    EXPECT_STREQ(list[0].name, "");
    pairwell::removeFromDevices(list, "AA:BB:CC:DD:EE:02");
    pairwell::removeFromDevices(list, "AA:BB:CC:DD:EE:09");
    EXPECT_EQ(addrs(list), (std::vector<std::string>{"AA:BB:CC:DD:EE:03", "AA:BB:CC:DD:EE:01"}));
}
