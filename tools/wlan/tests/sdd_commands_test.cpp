// The SDD commands run whole against the fake driver, which names a
// fixture file: the power table as levels and dB, its rewrites, the hex
// dump and the frequency offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver_rig.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

const std::string kInvalid = kInvalidParams;
const std::string kSddPath = "/tmp/xqv-sdd-commands/calibration.sdd";
const std::string kPathLine = "sdd_path = " + kSddPath + "\n";

// Entry i holds 10 + i dBm (the last entry 0), stored with `offset` dB.
std::vector<uint16_t> powerTable(int offset) {
    std::vector<uint16_t> table;
    for (int i = 0; i < 12; ++i) table.push_back(i == 11 ? 0 : static_cast<uint16_t>((10 + i + offset) * 16));
    return table;
}

Bytes fileOfVersion(int minor) {
    const bool old = minor < 5;
    return sddElement(192, {2, static_cast<uint8_t>(minor)}) +
           sddElement(old ? 227 : 176, halfWords(powerTable(old ? 3 : 0))) + sddElement(201, {0x33}) +
           sddElement(0x11, {1, 2, 3});
}

void writeSdd(const Bytes& file) {
    sandbox::writeFile(kSddPath, asText(file));
}

Bytes readSdd() {
    return readBytes(kSddPath);
}

// A run against a driver naming the fixture, with the record's SDD version.
struct SddRig : DriverRig {
    explicit SddRig(uint16_t version) {
        fake.configure([](xqvtest::DriverModel& model) { model.sddPath = kSddPath; });
        xqv::CliState record = xqvtest::resetRecord();
        record.sddVersion = version;
        setRecord(record);
    }
};

TEST(SddCommands, GetSddPowerAsLevelsOrDb) {
    std::string allLevels = "  modulation   rate       power\n";
    std::string allDb = allLevels;
    const char* const names[] = {"DSSS         1,2     ", "CCK          5.5,11  ", "BPSK_1_2     6,6.5   ",
                                 "BPSK_3_4     9       ", "QPSK_1_2     12, 13  ", "QPSK_3_4     18, 19.5",
                                 "16QAM_1_2    24,26   ", "16QAM_3_4    36,39   ", "64QAM_2_3    48,52   ",
                                 "64QAM_3_4    54, 58.5", "64QAM_5_6    65      ", "null         null    "};
    for (int i = 0; i < 12; ++i) {
        const bool zero = i == 11;
        allLevels +=
            "  " + std::string(names[i]) + " : " + std::to_string(zero ? 0 : 4 * (10 + i) + 2) + "\n";
        allDb += "  " + std::string(names[i]) + " : " + (zero ? "0" : std::to_string(10 + i)) + ".0dB\n";
    }
    const std::string head = kPathLine + "sdd user power:\n";
    const std::string levels = head + "  11b:  42\n  11gn: 50\n  MCS7: 82\n";
    const std::string dB = head + "   11b: 10.0 dB\n  11gn: 12.0 dB\n  MCS7: 20.0 dB\n";
    const CommandCase cases[] = {
        {{"get_sdd_power"}, 0, levels, {"sddPath"}},
        {{"get_sdd_power", "dB"}, 0, dB, {"sddPath"}},
        {{"get_sdd_power", "-d"}, 0, dB, {"sddPath"}},
        {{"get_sdd_power", "db"}, 0, levels, {"sddPath"}},
        {{"get_sdd_power", "all"}, 0, head + allLevels, {"sddPath"}},
        {{"get_sdd_power", "-a", "x"}, 0, head + allLevels, {"sddPath"}},
        {{"get_sdd_power", "all", "dB"}, 0, head + allDb, {"sddPath"}},
        {{"get_sdd_power", "-a", "words", "-d"}, 0, head + allDb, {"sddPath"}},
        {{"get_sdd_power", "dB", "all"}, 0, levels, {"sddPath"}},
    };
    // Version 2.3 keeps its table in element 227 with 3 dB added, 2.5 in 176.
    for (int minor : {3, 5}) {
        writeSdd(fileOfVersion(minor));
        for (const CommandCase& c : cases) {
            SddRig rig(static_cast<uint16_t>(20 + minor));
            expectRun(rig, c);
        }
    }
    // The record's version chooses the element.
    writeSdd(fileOfVersion(5));
    SddRig rig(23);
    expectRun(rig, {{"get_sdd_power"},
                    1,
                    kPathLine + "Power_ies not found!\nXQV_GetSddPower failed (-1:unknown error)\n",
                    {"sddPath"}});
    EXPECT_EQ(readSdd(), fileOfVersion(5));
}

TEST(SddCommands, SetSddPowerRewritesTheGroupsGiven) {
    struct SetCase {
        std::vector<std::string> args;
        uint16_t version;
        int status;
        std::string out;  // after the path line, before the result line; none: no path line
        std::vector<std::pair<int, uint16_t>> changed;  // entries that change
    };
    const std::string path = kPathLine;
    const SetCase cases[] = {
        // ((60 - 2) / 4 + 3) x 16 = 280
        {{"set_sdd_power", "11gn", "60"},
         23,
         0,
         path,
         {{2, 280}, {3, 280}, {4, 280}, {5, 280}, {6, 280}, {7, 280}, {8, 280}, {9, 280}}},
        {{"set_sdd_power", "11b", "42"}, 25, 0, path, {{0, 160}, {1, 160}}},
        {{"set_sdd_power", "mcs7", "121"}, 25, 0, path, {{10, 476}}},
        {{"set_sdd_power", "11b", "20"}, 25, 0, "Invalid 11b params input!Please check again!\n" + path, {}},
        {{"set_sdd_power", "mcs7", "122"},
         25,
         0,
         "Invalid mcs7 params input!Please check again!\n" + path,
         {}},
        {{"set_sdd_power", "11gn"}, 25, 0, "Invalid 11gn params input!Please check again!\n" + path, {}},
        {{"set_sdd_power", "all", "42", "50", "82"},
         25,
         0,
         path,
         {{0, 160},
          {1, 160},
          {2, 192},
          {3, 192},
          {4, 192},
          {5, 192},
          {6, 192},
          {7, 192},
          {8, 192},
          {9, 192},
          {10, 320}}},
        {{"set_sdd_power", "all", "10", "50", "200"},
         25,
         0,
         "Invalid 11b params input!Please check again!\nInvalid mcs7 params input!Please check again!\n" +
             path,
         {{2, 192}, {3, 192}, {4, 192}, {5, 192}, {6, 192}, {7, 192}, {8, 192}, {9, 192}}},
        {{"set_sdd_power", "all_dB", "10", "12.5", "20"},
         23,
         0,
         path,
         {{0, 208},
          {1, 208},
          {2, 248},
          {3, 248},
          {4, 248},
          {5, 248},
          {6, 248},
          {7, 248},
          {8, 248},
          {9, 248},
          {10, 368}}},
        {{"set_sdd_power", "64QAM_5_6", "122"},
         25,
         0,
         "modulation[10] = 64QAM_5_6 sdd_power[10] = 122\n" + path,
         {{10, 480}}},
        {{"set_sdd_power", "DSSS", "20"},
         23,
         0,
         "modulation[0] = DSSS sdd_power[0] = 20\n" + path,
         {{0, 120}}},
        {{"set_sdd_power", "all", "42", "50"}, 25, 1, kInvalid, {}},
        {{"set_sdd_power", "all_dB", "1", "2", "3", "4"}, 25, 1, kInvalid, {}},
        {{"set_sdd_power", "DSSS", "19"}, 25, 1, kInvalid, {}},
        {{"set_sdd_power", "CCK", "123"}, 25, 1, kInvalid, {}},
        {{"set_sdd_power", "dsss", "60"}, 25, 1, kInvalid, {}},
        {{"set_sdd_power"}, 25, 1, kInvalid, {}},
        // The element of the record's version is missing from the file.
        {{"set_sdd_power", "11b", "42"},
         24,
         1,
         path + "Power_ies not found!\nXQV_SetSddPower failed (-1:unknown error)\nset user power error\n",
         {}},
    };
    for (const SetCase& c : cases) {
        const int minor = c.version == 24 ? 5 : c.version - 20;
        const Bytes before = fileOfVersion(minor);
        writeSdd(before);
        SddRig rig(c.version);
        const bool read = c.out.find(kPathLine) != std::string::npos;
        expectRun(rig, {c.args, c.status, c.out, read ? Lines{"sddPath"} : Lines{}});
        Bytes expected = before;
        for (auto [entry, value] : c.changed) {
            expected[4 + 2 + 2 * entry] = static_cast<uint8_t>(value);
            expected[4 + 2 + 2 * entry + 1] = static_cast<uint8_t>(value >> 8);
        }
        EXPECT_EQ(readSdd(), expected) << commandLine(c.args);
    }
}

TEST(SddCommands, GetSddFileShowsTheFirst1024Bytes) {
    Bytes file;
    for (int i = 0; i < 20; ++i) file.push_back(static_cast<uint8_t>(0xE0 + i));
    writeSdd(file);
    {
        SddRig rig(25);
        expectRun(rig,
                  {{"get_sdd_file"},
                   0,
                   kPathLine +
                       "sddLength = 20\n00000000h:  e0  e1  e2  e3  e4  e5  e6  e7  e8  e9  ea  eb  ec  ed  "
                       "ee  ef  \n00000001h:  f0  f1  f2  f3  \n",
                   {"sddPath"}});
    }
    file.resize(16);
    writeSdd(file);
    {
        SddRig rig(25);
        expectRun(rig,
                  {{"get_sdd_file"},
                   0,
                   kPathLine +
                       "sddLength = 16\n00000000h:  e0  e1  e2  e3  e4  e5  e6  e7  e8  e9  ea  eb  ec  ed  "
                       "ee  ef  \n\n",
                   {"sddPath"}});
    }
    writeSdd(Bytes(1100, 0x5A));
    {
        SddRig rig(25);
        const RunOutcome run = rig.run({"get_sdd_file"});
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("sddLength = 1024\n"), std::string::npos);
        EXPECT_NE(run.out.find("0000003fh:  5a"), std::string::npos);
        EXPECT_EQ(run.out.find("00000040h:"), std::string::npos);
    }
    writeSdd({});
    {
        SddRig rig(25);
        expectRun(rig, {{"get_sdd_file"}, 1, kPathLine + "Failed to read the SDD file!\n", {"sddPath"}});
    }
    sandbox::removeAll(kSddPath);
    {
        SddRig rig(25);
        expectRun(rig,
                  {{"get_sdd_file"}, 1, kPathLine + "open \"" + kSddPath + "\" is failure!\n", {"sddPath"}});
    }
    {
        SddRig rig(25);
        rig.fake.configure([](xqvtest::DriverModel& model) { model.sddPath = ""; });
        expectRun(rig, {{"get_sdd_file"},
                        1,
                        "get sdd path error!\nXQV_GetSddPatch failed (-1:unknown error)\n",
                        {"sddPath"}});
    }
}

TEST(SddCommands, TheFrequencyOffsetOfTheFile) {
    const std::string refused = "proc_set_sdd_freq_offset:Invalid params input!Please check again!\n";
    const std::string shown = kPathLine + "sdd_freq_offset = 51\n";
    struct OffsetCase {
        std::vector<std::string> args;
        int status;
        std::string out;
        int stored;  // the offset byte afterwards
    };
    const OffsetCase cases[] = {
        {{"get_sdd_freq_offset"}, 0, shown, 0x33},
        {{"set_sdd_freq_offset", "64"}, 0, shown, 64},
        {{"set_sdd_freq_offset", "0"}, 0, shown, 0},
        {{"set_sdd_freq_offset", "127"}, 0, shown, 127},
        {{"set_sdd_freq_offset", "128"}, 1, refused, 0x33},
        {{"set_sdd_freq_offset", "-1"}, 1, refused, 0x33},
        {{"set_sdd_freq_offset"}, 1, refused, 0x33},
        {{"set_sdd_freq_offset", "1", "2"}, 1, refused, 0x33},
    };
    for (const OffsetCase& c : cases) {
        const Bytes before = fileOfVersion(5);
        writeSdd(before);
        SddRig rig(25);
        expectRun(rig, {c.args, c.status, c.out, c.status == 0 ? Lines{"sddPath"} : Lines{}});
        Bytes expected = before;
        expected[4 + 26 + 2] = static_cast<uint8_t>(c.stored);
        EXPECT_EQ(readSdd(), expected) << commandLine(c.args);
    }
    writeSdd(sddElement(192, {2, 5}));
    SddRig rig(25);
    expectRun(rig, {{"get_sdd_freq_offset"},
                    0,
                    kPathLine + "sdd freq offset not found!\nsdd_freq_offset = 0\n",
                    {"sddPath"}});
    expectRun(rig,
              {{"set_sdd_freq_offset", "5"},
               1,
               kPathLine + "sdd freq offset not found!\nXQV_SetSddFreqOffset failed (-1:unknown error)\n",
               {"sddPath"}});
    EXPECT_EQ(readSdd(), sddElement(192, {2, 5}));
}

}  // namespace
