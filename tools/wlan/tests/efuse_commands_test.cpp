// The efuse requests and their status report, and the commands on the
// chip's identity (efuse regions, MAC addresses, antifuse bits) run whole
// against the fake driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver_rig.h"
#include "phy_api.h"
#include "target_rig.h"

namespace {

using namespace xqvtest;

const std::string kOk = kCommandOk;
const std::string kError = kCommandError;
const std::string kInvalid = kInvalidParams;
const std::string kNoParam = "No param input!Please input params!\n";

Bytes message(uint16_t id, size_t length, const std::vector<std::pair<size_t, uint8_t>>& bytes) {
    Bytes m(length, 0);
    m[0] = static_cast<uint8_t>(length);
    m[1] = static_cast<uint8_t>(length >> 8);
    m[2] = static_cast<uint8_t>(id);
    m[3] = static_cast<uint8_t>(id >> 8);
    for (auto [at, value] : bytes) m[at] = value;
    return m;
}

TEST(Efuse, RequestBytesOfEachRegion) {
    const uint8_t data[6] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    uint8_t out[xqv::kEfuseMaxReadSize];
    struct Case {
        const char* what;
        std::function<int(xqv::XqvApiContext*)> call;
        Bytes request;
    };
    const auto read = [&](uint16_t region, uint16_t start, uint16_t length) {
        return [=, &out](xqv::XqvApiContext* c) {
            return xqv::XQV_ReadEfuse(c, region, start, length, out, nullptr);
        };
    };
    const auto write = [&](uint16_t region, uint16_t start, uint16_t length, bool force) {
        return [=, &data](xqv::XqvApiContext* c) {
            return xqv::XQV_WriteEfuse(c, region, start, length, force, data);
        };
    };
    const std::vector<std::pair<size_t, uint8_t>> written = {{13, 0xA1}, {14, 0xA2}, {15, 0xA3},
                                                             {16, 0xA4}, {17, 0xA5}, {18, 0xA6}};
    auto writeBytes = [&](uint8_t region, bool force, std::vector<std::pair<size_t, uint8_t>> more) {
        more.insert(more.end(), written.begin(), written.end());
        more.push_back({4, region});
        more.push_back({10, force ? 1 : 0});
        more.push_back({12, static_cast<uint8_t>(~region)});
        return message(44, 96, more);
    };
    const Case cases[] = {
        {"read CHIPID", read(1, 0, 0), message(43, 12, {{4, 1}, {11, 0xFE}})},
        {"read DCXO_TRIM", read(2, 0, 0), message(43, 12, {{4, 2}, {11, 0xFD}})},
        {"read POUT_CAL", read(3, 0, 0), message(43, 12, {{4, 3}, {11, 0xFC}})},
        {"read MAC", read(4, 0, 0), message(43, 12, {{4, 4}, {11, 0xFB}})},
        {"read POUT_CAL_BT", read(6, 0, 0), message(43, 12, {{4, 6}, {11, 0xF9}})},
        {"a start and length only for the user area", read(4, 600, 58),
         message(43, 12, {{4, 4}, {11, 0xFB}})},
        {"read USER_AREA", read(5, 600, 58),
         message(43, 12, {{4, 5}, {6, 0x58}, {7, 2}, {8, 58}, {11, 0xFA}})},
        {"write DCXO_TRIM", write(2, 0, 0, false), writeBytes(2, false, {})},
        {"write MAC forced", write(4, 0, 0, true), writeBytes(4, true, {})},
        {"write POUT_CAL_BT", write(6, 0, 0, false), writeBytes(6, false, {})},
        {"write the user area", write(5, 3, 48, false), writeBytes(5, false, {{6, 3}, {8, 48}})},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        rig.fake.emulateDriver();
        rig.fake.setEfuse(c.request[4], Bytes(83, 0x5A), 3);
        EXPECT_EQ(c.call(rig.ctx), 0) << c.what;
        const auto sent = rig.fake.requests();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].message, c.request) << c.what;
    }
}

TEST(Efuse, ArgumentsRefusedBeforeAnythingIsSent) {
    uint8_t out[xqv::kEfuseMaxReadSize];
    const uint8_t data[6] = {};
    const std::function<int(xqv::XqvApiContext*)> calls[] = {
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 0, 0, 0, out, nullptr); },
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 7, 0, 0, out, nullptr); },
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 4, 0, 0, nullptr, nullptr); },
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 5, 658, 1, out, nullptr); },
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 5, 0, 0, out, nullptr); },
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 5, 0, 659, out, nullptr); },
        [&](auto* c) { return xqv::XQV_ReadEfuse(c, 5, 600, 59, out, nullptr); },
        [&](auto* c) { return xqv::XQV_WriteEfuse(c, 9, 0, 0, false, data); },
        [&](auto* c) { return xqv::XQV_WriteEfuse(c, 4, 0, 0, false, nullptr); },
        [&](auto* c) { return xqv::XQV_WriteEfuse(c, 5, 1, 658, false, data); },
    };
    ApiRig rig;
    rig.fake.emulateDriver();
    for (const auto& call : calls) EXPECT_EQ(call(rig.ctx), 9);
    EXPECT_TRUE(rig.fake.requests().empty());
    EXPECT_EQ(xqv::XQV_ReadEfuse(rig.ctx, 5, 600, 58, out, nullptr), 6) << "the last bit is 657";
    EXPECT_EQ(xqv::XQV_ReadEfuse(nullptr, 4, 0, 0, out, nullptr), 255);
}

TEST(Efuse, StatusesAreReportedByName) {
    const std::string stored =
        "MAC Address has been written before! Data is : 0a:0b:0c:0d:0e:0f\n"
        "You can use cmd 'xqv write_efuse MAC_F [mac_addr]' to force writting!\n";
    struct Case {
        uint32_t status;
        std::string afterRead;
        std::string afterWrite;
    };
    const Case cases[] = {
        {0, "", ""},
        {1, "XQV_RW_Efuse_Data failed! (ErrCode 1:EFUSE_STATUS_CODE__DEFAULT)\n",
         "XQV_RW_Efuse_Data failed! (ErrCode 1:EFUSE_STATUS_CODE__DEFAULT)\n"},
        {6, "", "XQV_RW_Efuse_Data failed! (ErrCode 6:EFUSE_STATUS_CODE__NODATA_ERR)\n"},
        {7, "XQV_RW_Efuse_Data failed! (ErrCode 7:EFUSE_STATUS_CODE__HAVEWRITE_ERR)\n",
         "XQV_RW_Efuse_Data failed! (ErrCode 7:EFUSE_STATUS_CODE__HAVEWRITE_ERR)\n" + stored},
        {10, "XQV_RW_Efuse_Data failed! (ErrCode 10:EFUSE_STATUS_CODE__INVALID_PARAMS)\n",
         "XQV_RW_Efuse_Data failed! (ErrCode 10:EFUSE_STATUS_CODE__INVALID_PARAMS)\n"},
        {11, "XQV_RW_Efuse_Data failed! (11:unknown error)\n",
         "XQV_RW_Efuse_Data failed! (11:unknown error)\n"},
    };
    for (const Case& c : cases) {
        ApiRig rig;
        const uint32_t status = c.status;
        // The read's confirm holds what a status 0 needs, the write's the
        // stored bytes at 13.
        rig.fake.on(43, [status](FakeDriver& driver, const Request& request) {
            driver.confirm(request, status, Bytes{0, 0, 2, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
        });
        rig.fake.on(44, [status](FakeDriver& driver, const Request& request) {
            driver.confirm(request, status, Bytes(5, 0) + Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F});
        });
        uint8_t out[6] = {};
        uint8_t writesLeft = 0;
        EXPECT_EQ(xqv::XQV_ReadEfuse(rig.ctx, 4, 0, 0, out, &writesLeft), static_cast<int>(status));
        EXPECT_EQ(rig.capture.out(), c.afterRead) << status;
        if (status == 0) {
            EXPECT_EQ(Bytes(out, out + 6), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
            EXPECT_EQ(writesLeft, 2);
        }
        EXPECT_EQ(xqv::XQV_WriteEfuse(rig.ctx, 4, 0, 0, false, out), static_cast<int>(status));
        EXPECT_EQ(rig.capture.out(), c.afterRead + c.afterWrite) << status;
    }
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    xqv::report_efuse_status(nullptr, 3);
    EXPECT_EQ(capture.out(),
              "XQV_API ERROR! XQV_RW_Efuse_Data(): ErrCode:3, EFUSE_STATUS_CODE__PARSE_ERR)\n");
}

TEST(Efuse, AReadConfirmWithoutItsDataFails) {
    ApiRig rig;
    rig.fake.on(43, [](FakeDriver& driver, const Request& request) {
        driver.confirm(request, 0, Bytes{0, 0, 2, 0, 1, 2, 3, 4, 5});
    });
    uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(xqv::XQV_ReadEfuse(rig.ctx, 4, 0, 0, out, nullptr), 1);
    EXPECT_EQ(rig.capture.err(), "XQV_RW_Efuse_Data: reply of 17 bytes, 18 needed\n");
    EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 9));
}

Bytes counting(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

TEST(EfuseCommands, ReadEfuseByRegion) {
    // POUT_CAL holds low 0x11, mid 0x22, high 0x33: 0x33 << 14 | 0x22 << 7 | 0x11.
    const Bytes poutCal = {0x11, 0xD1, 0x0C, 0, 0, 0};
    const std::string poutCalText = "pout_cal:\nlow :11\nmid :22\nhigh:33\n\n";
    const CommandCase cases[] = {
        {{"read_efuse"}, 1, kNoParam, {}},
        {{"read_efuse", "MACC"}, 1, kInvalid, {}},
        {{"read_efuse", "USER_AREA"}, 1, "Please input start_bit and len when reading user_area!\n", {}},
        {{"read_efuse", "MAC", "-s", "1"}, 1, kInvalid, {}},
        {{"read_efuse", "CHIPID"},
         0,
         "[CHIPID]:you can write 2 times.\n0x00 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 0x09 0x0a 0x0b 0x0c "
         "0x0d 0x0e 0x0f \n",
         {"efuse?1"}},
        {{"read_efuse", "DCXO_TRIM"},
         0,
         "[DCXO_TRIM]:you can write 0 times.\nDCXO_TRIM: 64\n\n",
         {"efuse?2"}},
        {{"read_efuse", "POUT_CAL"}, 0, "[POUT_CAL]:you can write 2 times.\n" + poutCalText, {"efuse?3"}},
        {{"read_efuse", "POUT_CAL_BT"},
         0,
         "[POUT_CAL_BT]:you can write -1 times.\n" + poutCalText,
         {"efuse?6"}},
        {{"read_efuse", "MAC"}, 0, "[MAC] There is no data in the region.\n", {"efuse?4"}},
        {{"read_efuse", "USER_AREA", "-s", "600", "-l", "58"},
         0,
         "start_bit=600, length=58 \n0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 \n",
         {"efuse?5,600,58"}},
        {{"read_efuse", "USER_AREA", "-l", "12"},
         0,
         "start_bit=0, length=12 \n0xff 0x0f \n",
         {"efuse?5,0,12"}},
        {{"read_efuse", "USER_AREA", "-s", "600", "-l", "100"},
         1,
         "Sum of satrt_bit and length can't be larger than 658!\n",
         {}},
        {{"read_efuse", "USER_AREA", "-s", "658", "-l", "1"},
         1,
         "Read efuse: start_bit should be 0 to 657!\nParams set error!\n",
         {}},
        {{"read_efuse", "USER_AREA", "-s", "-1", "-l", "1"},
         1,
         "Read efuse: start_bit should be 0 to 657!\nParams set error!\n",
         {}},
        {{"read_efuse", "USER_AREA", "-l", "0"},
         1,
         "Read efuse: length should be 1 to 658!\nParams set error!\n",
         {}},
        {{"read_efuse", "USER_AREA", "-l", "659"},
         1,
         "Read efuse: length should be 1 to 658!\nParams set error!\n",
         {}},
        {{"read_efuse", "USER_AREA", "-s", "5"}, 1, kInvalid, {}},
        {{"read_efuse", "USER_AREA", "-x", "5"}, 1, "Params set error!\n", {}},
    };
    for (const CommandCase& c : cases) {
        DriverRig rig;
        rig.fake.setEfuse(1, counting(16), 3);
        rig.fake.setEfuse(2, {64, 0, 0, 0, 0, 0}, 1);
        rig.fake.setEfuse(3, poutCal, 3);
        rig.fake.setEfuse(6, poutCal, 0);
        Bytes userArea(83, 0);
        userArea[0] = 0xFF;
        userArea[1] = 0xFF;
        rig.fake.setEfuse(5, userArea, 3);
        expectRun(rig, c);
    }
}

TEST(EfuseCommands, ReadEfuseFailuresAndExtraWords) {
    DriverRig rig;
    rig.fake.script(43, ReplyScript::withStatus(4));
    expectRun(rig, {{"read_efuse", "MAC"},
                    1,
                    "XQV_RW_Efuse_Data failed! (ErrCode 4:EFUSE_STATUS_CODE__RW_ERR)\n",
                    {"efuse?4"}});
    rig.fake.clearScript(43);
    rig.fake.setEfuse(5, Bytes(83, 0x81), 3);
    const RunOutcome run = rig.run({"read_efuse", "USER_AREA", "-l", "8", "more", "words"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "start_bit=0, length=8 \n0x81 \n" + kOk);
    EXPECT_EQ(run.err,
              "read_efuse USER_AREA: ignoring extra argument -- more\n"
              "read_efuse USER_AREA: ignoring extra argument -- words\n");
}

TEST(EfuseCommands, WriteEfuseByRegion) {
    const std::string nothingYet = "";
    const CommandCase cases[] = {
        {{"write_efuse"}, 1, kNoParam, {}},
        {{"write_efuse", "CHIPID", "1"}, 1, "not support yet!\n", {}},
        {{"write_efuse", "USER_AREA", "1"}, 1, "not support yet!\n", {}},
        {{"write_efuse", "MACF"}, 1, kInvalid, {}},
        // The crystal trim: one value, hexadecimal, 1 to 127.
        {{"write_efuse", "DCXO_TRIM"}, 1, kInvalid, {}},
        {{"write_efuse", "DCXO_TRIM", "3f"}, 0, "", {"efuse?2", "efuse!2=3f:00:00:00:00:00"}},
        {{"write_efuse", "DCXO_TRIM_F", "0x7f"}, 0, "", {"efuse?2", "efuse!2F=7f:00:00:00:00:00"}},
        {{"write_efuse", "DCXO_TRIM", "1", "2"}, 0, kInvalid, {"efuse?2", "efuse!2=01:00:00:00:00:00"}},
        {{"write_efuse", "DCXO_TRIM", "80"}, 1, "[write_dcxo_trim],2892 exit! reference value:0~127.\n", {}},
        {{"write_efuse", "DCXO_TRIM", "0"}, 1, "[write_dcxo_trim],2892 exit! reference value:0~127.\n", {}},
        // The power calibrations: three values, each masked to 7 bits.
        {{"write_efuse", "POUT_CAL"}, 1, kInvalid, {}},
        {{"write_efuse", "POUT_CAL", "7f"}, 1, kInvalid, {}},
        {{"write_efuse", "POUT_CAL", "7f", "1", "2"},
         0,
         "value = 0x7f\nvalue = 0x01\nvalue = 0x02\nlow:0x7f\tmid:0x01\thigh:0x02\n",
         {"efuse?3", "efuse!3=ff:80:00:00:00:00"}},
        {{"write_efuse", "POUT_CAL_F", "ff", "80", "7f", "9"},
         0,
         kInvalid + "value = 0x7f\nvalue = 0x00\nvalue = 0x7f\nlow:0x7f\tmid:0x00\thigh:0x7f\n",
         {"efuse?3", "efuse!3F=7f:c0:1f:00:00:00"}},
        {{"write_efuse", "POUT_CAL_BT", "1", "1", "1"},
         0,
         "value = 0x01\nvalue = 0x01\nvalue = 0x01\nlow:0x01\tmid:0x01\thigh:0x01\n",
         {"efuse?6", "efuse!6=81:40:00:00:00:00"}},
        // The MAC address: one value, 17 characters, hexadecimal pairs
        // between colons.
        {{"write_efuse", "MAC", "11:22:33:44:55:66"}, 0, "", {"efuse!4=11:22:33:44:55:66"}},
        {{"write_efuse", "MAC_F", "aa:BB:cc:DD:ee:FF"}, 0, "", {"efuse!4F=aa:bb:cc:dd:ee:ff"}},
        {{"write_efuse", "MAC"}, 1, kNoParam, {}},
        {{"write_efuse", "MAC", "11:22:33:44:55:66", "x"}, 1, "Too much  params!\n", {}},
        {{"write_efuse", "MAC", "11:22:33:44:55"}, 1, "Param length should be 17!\n", {}},
        {{"write_efuse", "MAC", "11:22:33:44:55:666"}, 1, "Param length should be 17!\n", {}},
        {{"write_efuse", "MAC", "11:22:3G:44:55:66"}, 1, "There is a param error: G!\n", {}},
        {{"write_efuse", "MAC", "11:22:33:44:55:G6"}, 1, "There is a param error: G6!\n", {}},
        {{"write_efuse", "MAC", "11-22-33-44-55-66"}, 1, "There is a param error!\n", {}},
        {{"write_efuse", "MAC", "11:22:33:44:55 66"}, 1, "There is a param error!\n", {}},
    };
    for (const CommandCase& c : cases) {
        DriverRig rig;
        expectRun(rig, c);
    }
}

TEST(EfuseCommands, AMacWrittenBeforeIsShownWithTheWayToForceIt) {
    DriverRig rig;
    const Bytes stored = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    rig.fake.setEfuse(4, stored, 0);
    expectRun(rig, {{"write_efuse", "MAC", "11:22:33:44:55:66"},
                    1,
                    "XQV_RW_Efuse_Data failed! (ErrCode 7:EFUSE_STATUS_CODE__HAVEWRITE_ERR)\n"
                    "MAC Address has been written before! Data is : 0a:0b:0c:0d:0e:0f\n"
                    "You can use cmd 'xqv write_efuse MAC_F [mac_addr]' to force writting!\n"
                    "ret = 7\n",
                    {"efuse!4=11:22:33:44:55:66"}});
    EXPECT_EQ(rig.fake.efuse(4).data, stored);
    expectRun(rig, {{"write_efuse", "MAC_F", "11:22:33:44:55:66"}, 0, "", {"efuse!4F=11:22:33:44:55:66"}});
    EXPECT_EQ(rig.fake.efuse(4).data, (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

TEST(EfuseCommands, AFailedReadBeforeAWriteWritesNothing) {
    DriverRig rig;
    rig.fake.script(43, ReplyScript::withStatus(4));
    expectRun(rig, {{"write_efuse", "DCXO_TRIM", "10"},
                    1,
                    "XQV_RW_Efuse_Data failed! (ErrCode 4:EFUSE_STATUS_CODE__RW_ERR)\nread efuse error!--4\n",
                    {"efuse?2"}});
    expectRun(rig, {{"write_efuse", "POUT_CAL_BT", "1", "2", "3"},
                    1,
                    "value = 0x01\nvalue = 0x02\nvalue = 0x03\n"
                    "XQV_RW_Efuse_Data failed! (ErrCode 4:EFUSE_STATUS_CODE__RW_ERR)\nread efuse error!--4\n",
                    {"efuse?6"}});
    rig.fake.clearScript(43);
    rig.fake.script(44, ReplyScript::withStatus(9));
    expectRun(rig, {{"write_efuse", "MAC", "11:22:33:44:55:66"},
                    1,
                    "XQV_RW_Efuse_Data failed! (ErrCode 9:EFUSE_STATUS_CODE__NOTSUPPORTNOW)\nret = 9\n",
                    {"efuse!4=11:22:33:44:55:66"}});
}

TEST(MacCommands, SetMacChecksEveryAddressBeforeSettingAny) {
    const CommandCase cases[] = {
        {{"set_mac"}, 1, kNoParam, {}},
        {{"set_mac", "-s", "11:22:33:44:55:66"},
         0,
         "Source mac address:\t11:22:33:44:55:66\n",
         {"mac0=11:22:33:44:55:66"}},
        {{"set_mac", "-d", "aa:bb:cc:dd:ee:ff", "--BSSID=01:02:03:04:05:06"},
         0,
         "Dest mac address:\tAA:BB:CC:DD:EE:FF\nBSSID:\t\t\t01:02:03:04:05:06\n",
         {"mac1=AA:BB:CC:DD:EE:FF", "mac2=01:02:03:04:05:06"}},
        {{"set_mac", "-t", "01:02:03:04:05:06", "--source_addr", "0a:0b:0c:0d:0e:0f"},
         0,
         "BSSID:\t\t\t01:02:03:04:05:06\nSource mac address:\t0A:0B:0C:0D:0E:0F\n",
         {"mac2=01:02:03:04:05:06", "mac0=0A:0B:0C:0D:0E:0F"}},
        {{"set_mac", "-q", "-s", "11:22:33:44:55:66"},
         0,
         "Source mac address:\t11:22:33:44:55:66\n",
         {"mac0=11:22:33:44:55:66"}},
        {{"set_mac", "-s", "11:22:33:44:55"}, 1, "There is a param error!\n", {}},
        {{"set_mac", "-d", "11:22:33:44:55:66", "-s", "11:22:33:44:55:6G"},
         1,
         "There is a param error!\n",
         {}},
        {{"set_mac", "-s", "11.22.33.44.55.66"}, 1, "There is a param error!\n", {}},
        {{"set_mac", "-s", "+1:22:33:44:55:66"}, 1, "There is a param error!\n", {}},
        {{"set_mac", "words"}, 0, "", {}},
    };
    for (const CommandCase& c : cases) {
        DriverRig rig;
        expectRun(rig, c);
    }
    DriverRig rig;
    rig.fake.script(56, ReplyScript::withStatus(3));
    const RunOutcome run = rig.run({"set_mac", "-t", "01:02:03:04:05:06", "extra"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("BSSID:\t\t\t01:02:03:04:05:06\n"), std::string::npos);
    EXPECT_NE(run.out.find("There was a problem with setting BSSID!\n" + kError), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "set_mac: ignoring extra argument -- extra\n");
}

TEST(MacCommands, GetMacShowsTheThreeAddresses) {
    DriverRig rig;
    rig.fake.setMac(0, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
    rig.fake.setMac(1, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    rig.fake.setMac(2, {1, 2, 3, 4, 5, 6});
    expectRun(rig, {{"get_mac"},
                    0,
                    "Source mac address:\t00:11:22:33:44:55\nDest mac address:\tAA:BB:CC:DD:EE:FF\n"
                    "BSSID:\t\t\t01:02:03:04:05:06\n",
                    {"mac?0", "mac?1", "mac?2"}});
    rig.fake.on(55, [](FakeDriver& driver, const Request& request) {
        if (request.u32(8) == 1)
            driver.confirm(request, 5);
        else
            driver.respondAsDriver(request);
    });
    const RunOutcome run = rig.run({"get_mac"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("Source mac address:\t00:11:22:33:44:55\n", 0), 0u);
    EXPECT_NE(run.out.find("There was a problem with getting dest mac address!\n" + kError),
              std::string::npos)
        << run.out;
    EXPECT_EQ(rig.commandRequests(), (Lines{"mac?0", "mac?1"}));
}

TEST(MacCommands, GetAntifuseShowsEightWords) {
    DriverRig rig;
    rig.fake.setResults(676, xqvtest::words({0x12345678, 0x9ABCDEF0, 1, 2, 3, 4, 5, 0xFFFF0000, 9, 10}));
    expectRun(rig, {{"get_antifuse"},
                    0,
                    "\nRead antifuse bits:\n\t0x12345678\n\t0x9abcdef0\n\t0x00000001\n\t0x00000002\n"
                    "\t0x00000003\n\t0x00000004\n\t0x00000005\n\t0xffff0000\n\n",
                    {"676"}});
    rig.fake.script(676, ReplyScript::withStatus(2));
    const RunOutcome run = rig.run({"get_antifuse"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.find("Read antifuse bits"), std::string::npos);
}

}  // namespace
