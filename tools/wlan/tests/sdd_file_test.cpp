// The SDD file: the path the driver names, the element search in the bytes
// read, and the patches that must change nothing but the element written.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "sdd_file.h"
#include "target_rig.h"
#include "testsupport/sandbox.h"

namespace {

using namespace xqvtest;

const char* const kSddPath = "/tmp/xqv-sdd/calibration.sdd";

const std::vector<uint16_t> kPower = {208, 224, 240, 256, 272, 288, 304, 320, 336, 352, 368, 384};

// Filler elements bringing a file to `size` bytes.
Bytes padTo(Bytes file, size_t size) {
    while (file.size() + 257 <= size) file = file + sddElement(0xFE, Bytes(255, 0xAA));
    if (file.size() < size)
        file = file + sddElement(0xFE, Bytes(size - file.size() - 2, 0xAB));
    return file;
}

void writeSdd(const Bytes& file) {
    sandbox::writeFile(kSddPath, asText(file));
}

Bytes readSdd() {
    return readBytes(kSddPath);
}

// An API context whose driver names kSddPath (or `path`).
struct SddRig : ApiRig {
    explicit SddRig(const std::string& path = kSddPath) {
        fake.emulateDriver();
        fake.configure([&](xqvtest::DriverModel& model) { model.sddPath = path; });
    }
};

TEST(SddFile, AnElementIsFoundOnlyWhenItLiesWithinTheBytesRead) {
    const Bytes version = sddElement(192, {2, 5});
    struct Case {
        const char* what;
        Bytes bytes;
        uint8_t id;
        bool found;
        size_t offset, length;
    };
    const Case cases[] = {
        {"the first element", version + sddElement(176, {1, 2}), 192, true, 0, 2},
        {"after the version", version + sddElement(176, {1, 2}), 176, true, 4, 2},
        {"not there", version + sddElement(176, {1, 2}), 201, false, 0, 0},
        {"data past the end", version + Bytes{176, 4, 1, 2}, 176, false, 0, 0},
        {"its length byte missing", version + Bytes{176}, 176, false, 0, 0},
        {"behind an element cut short", version + Bytes{7, 9, 1} + sddElement(176, {1}), 176, false, 0, 0},
        {"empty data at the very end", version + Bytes{201, 0}, 201, true, 4, 0},
        {"no bytes", {}, 192, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The bytes read end where the case ends: nothing lies beyond.
        Bytes bytes = c.bytes;
        bytes.reserve(bytes.size() + 16);
        const xqv::SddElement found = xqv::find_sdd_element(bytes.data(), c.bytes.size(), c.id);
        EXPECT_EQ(found.found, c.found) << c.what;
        if (!c.found)
            continue;
        EXPECT_EQ(found.offset, c.offset) << c.what;
        EXPECT_EQ(found.length, c.length) << c.what;
        EXPECT_EQ(found.data, bytes.data() + c.offset + 2) << c.what;
    }
}

TEST(SddFile, ThePathIsAtMostTheBytesTheDriverDelivered) {
    const std::string long64(64, 'p');
    struct Case {
        std::string path;
        std::optional<uint32_t> claimed;
        size_t size;
        int result;
        std::string taken;
        std::string printed;
    };
    const Case cases[] = {
        {"/tmp/a.sdd", {}, xqv::kSddPathBuffer, 10, "/tmp/a.sdd", ""},
        {"/tmp/a.sdd", 0x105, xqv::kSddPathBuffer, 5, "/tmp/", ""},  // the low 8 bits count
        {"/tmp/a.sdd", 255, xqv::kSddPathBuffer, 10, "/tmp/a.sdd", ""},
        {long64, 255, xqv::kSddPathBuffer, 64, long64, ""},
        {"/tmp/a.sdd", {}, 5, 4, "/tmp", ""},
        {std::string("ab\0cd", 5), {}, xqv::kSddPathBuffer, 2, "ab", ""},
        {"/tmp/a.sdd", 0, xqv::kSddPathBuffer, -1, "",
         "get sdd path error!\nXQV_GetSddPatch failed (-1:unknown error)\n"},
        {"",
         {},
         xqv::kSddPathBuffer,
         -1,
         "",
         "get sdd path error!\nXQV_GetSddPatch failed (-1:unknown error)\n"},
    };
    for (const Case& c : cases) {
        SddRig rig(c.path);
        rig.fake.configure([&](xqvtest::DriverModel& model) { model.sddPathLength = c.claimed; });
        char buffer[xqv::kSddPathBuffer];
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(xqv::XQV_GetSddPatch(rig.ctx, buffer, c.size), c.result) << c.path;
        EXPECT_EQ(std::string(buffer), c.taken) << c.path;
        EXPECT_EQ(rig.capture.out(), c.printed) << c.path;
        const auto sent = rig.fake.requestsWithId(995);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].message, xqvtest::xqvMessage(995, Bytes(12, 0)));
    }
    {
        // A path longer than the confirm holds makes a confirm too long to
        // take.
        SddRig rig(std::string(65, 'p'));
        char buffer[xqv::kSddPathBuffer];
        EXPECT_EQ(xqv::XQV_GetSddPatch(rig.ctx, buffer, sizeof buffer), 1);
        EXPECT_STREQ(buffer, "");
    }
}

TEST(SddFile, PowerTablesAreReadFromEachKindOfFile) {
    const Bytes version23 = sddElement(192, {2, 3});
    const Bytes version25 = sddElement(192, {2, 5});
    const std::string notFound = "Power_ies not found!\n";
    struct Case {
        const char* what;
        std::optional<Bytes> file;  // none: no file
        uint8_t element;
        int result;
        std::vector<uint16_t> entries;
        std::string printed;  // after the path line
    };
    const Case cases[] = {
        {"the power element first", sddElement(227, halfWords(kPower)) + version23, 227, 0, kPower, ""},
        {"the power element first, asked for the other",
         sddElement(227, halfWords(kPower)) + version23,
         176,
         -1,
         {},
         notFound},
        {"the version element first", version25 + sddElement(176, halfWords(kPower)), 176, 0, kPower, ""},
        {"a short element",
         version25 + sddElement(176, halfWords({1, 2, 3})),
         176,
         0,
         {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         ""},
        {"an element straddling byte 1024",
         padTo(version25, 1010) + sddElement(176, halfWords(kPower)),
         176,
         -1,
         {},
         notFound},
        {"an element whose length byte is the last read",
         padTo(version25, 1022) + sddElement(176, halfWords(kPower)),
         176,
         -1,
         {},
         notFound},
        {"an element after byte 1024",
         padTo(version25, 1030) + sddElement(176, halfWords(kPower)),
         176,
         -1,
         {},
         notFound},
        {"an empty file", Bytes{}, 176, -1, {}, notFound},
        {"no file", std::nullopt, 176, -1, {}, "open \"" + std::string(kSddPath) + "\" is failure!\n"},
    };
    for (const Case& c : cases) {
        sandbox::removeAll(kSddPath);
        if (c.file)
            writeSdd(*c.file);
        SddRig rig;
        uint16_t got[12] = {};
        EXPECT_EQ(xqv::XQV_GetSddPower(rig.ctx, c.element, got), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(std::vector<uint16_t>(got, got + 12), c.entries) << c.what;
        }
        const std::string failed = c.result ? "XQV_GetSddPower failed (-1:unknown error)\n" : "";
        EXPECT_EQ(rig.capture.out(), "sdd_path = " + std::string(kSddPath) + "\n" + c.printed + failed)
            << c.what;
    }
}

TEST(SddFile, SettingPowerRewritesOnlyTheEntriesGiven) {
    const Bytes head = sddElement(192, {2, 5});
    const Bytes tail = sddElement(201, {0x33}) + sddElement(0x10, {9, 9, 9});
    struct Case {
        const char* what;
        Bytes power;                   // the element's data
        std::vector<uint16_t> values;  // 0: keep
        Bytes written;                 // the element's data afterwards
    };
    std::vector<uint16_t> onlyMcs7(12, 0);
    onlyMcs7[10] = 0x1234;
    std::vector<uint16_t> every(12, 0x0102);
    Bytes mcs7 = halfWords(kPower);
    mcs7[20] = 0x34;
    mcs7[21] = 0x12;
    const Case cases[] = {
        {"only mcs7", halfWords(kPower), onlyMcs7, mcs7},
        {"nothing new", halfWords(kPower), std::vector<uint16_t>(12, 0), halfWords(kPower)},
        {"every entry", halfWords(kPower), every, halfWords(every)},
        {"an element of 5 bytes", Bytes{1, 2, 3, 4, 5}, every, Bytes{2, 1, 2, 1, 2}},
        {"an element longer than the table", halfWords(kPower) + Bytes{7, 7}, every,
         halfWords(every) + Bytes{7, 7}},
    };
    for (const Case& c : cases) {
        const Bytes before = head + sddElement(176, c.power) + tail;
        writeSdd(before);
        SddRig rig;
        EXPECT_EQ(xqv::XQV_SetSddPower(rig.ctx, 176, c.values.data()), 0) << c.what;
        EXPECT_EQ(readSdd(), head + sddElement(176, c.written) + tail) << c.what;
    }
}

TEST(SddFile, NothingIsWrittenWhenThePowerElementCannotBeFound) {
    const Bytes version = sddElement(192, {2, 5});
    const Bytes files[] = {
        version + sddElement(227, halfWords(kPower)),                         // the other table
        padTo(version, 1010) + sddElement(176, halfWords(kPower)),            // straddling byte 1024
        padTo(version, 1022) + sddElement(176, halfWords(kPower)) + version,  // length byte last
    };
    const std::vector<uint16_t> every(12, 0x0102);
    for (const Bytes& file : files) {
        writeSdd(file);
        SddRig rig;
        EXPECT_EQ(xqv::XQV_SetSddPower(rig.ctx, 176, every.data()), -1);
        EXPECT_NE(rig.capture.out().find("Power_ies not found!\n"), std::string::npos);
        EXPECT_EQ(readSdd(), file);
    }
}

TEST(SddFile, TheFrequencyOffsetIsReadAndPatched) {
    const Bytes head = sddElement(192, {2, 5}) + sddElement(176, halfWords(kPower));
    const Bytes tail = sddElement(0x10, {4, 5});
    const std::string path = "sdd_path = " + std::string(kSddPath) + "\n";
    struct Case {
        const char* what;
        Bytes file;
        int set;  // -1: only read
        int result;
        std::string printed;  // after the path line
        Bytes after;
    };
    const Case cases[] = {
        {"read", head + sddElement(201, {0x33}) + tail, -1, 0, "sdd_freq_offset = 51\n",
         head + sddElement(201, {0x33}) + tail},
        {"set", head + sddElement(201, {0x33}) + tail, 0x40, 0, "sdd_freq_offset = 51\n",
         head + sddElement(201, {0x40}) + tail},
        {"set to 0", head + sddElement(201, {0x33}) + tail, 0, 0, "sdd_freq_offset = 51\n",
         head + sddElement(201, {0}) + tail},
        {"set to 127", head + sddElement(201, {0x33}) + tail, 127, 0, "sdd_freq_offset = 51\n",
         head + sddElement(201, {127}) + tail},
        {"set to 200", head + sddElement(201, {0x33}) + tail, 200, 0, "sdd_freq_offset = 51\n",
         head + sddElement(201, {0x33}) + tail},
        {"read without the element", head + tail, -1, 0, "sdd freq offset not found!\nsdd_freq_offset = 0\n",
         head + tail},
        {"set without the element", head + tail, 5, -1,
         "sdd freq offset not found!\nXQV_SetSddFreqOffset failed (-1:unknown error)\n", head + tail},
        {"read an empty file",
         {},
         -1,
         -1,
         "Failed to read the SDD file!\nXQV_GetSddFreqOffset failed (-1:unknown error)\n",
         {}},
        {"set an empty file",
         {},
         5,
         -1,
         "Failed to read the SDD file!\nXQV_SetSddFreqOffset failed (-1:unknown error)\n",
         {}},
    };
    for (const Case& c : cases) {
        writeSdd(c.file);
        SddRig rig;
        const int result =
            c.set < 0 ? xqv::XQV_GetSddFreqOffset(rig.ctx) : xqv::XQV_SetSddFreqOffset(rig.ctx, c.set);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(rig.capture.out(), path + c.printed) << c.what;
        EXPECT_EQ(readSdd(), c.after) << c.what;
    }
}

TEST(SddFile, AFileThatIsNotRegularIsNotOpened) {
    sandbox::removeAll(kSddPath);
    sandbox::makeDirs(kSddPath);
    uint8_t buffer[16];
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    EXPECT_EQ(xqv::read_sdd_file(false, kSddPath, buffer, sizeof buffer), -1);
    EXPECT_EQ(xqv::patch_sdd_file(buffer, 1, 0, kSddPath), -1);
    const std::string failure = "open \"" + std::string(kSddPath) + "\" is failure!\n";
    EXPECT_EQ(capture.out(), failure + failure);
    sandbox::removeAll(kSddPath);
    EXPECT_TRUE(sandbox::returnsWithFifoAt(kSddPath, [&] {
        EXPECT_EQ(xqv::read_sdd_file(false, kSddPath, buffer, sizeof buffer), -1);
        EXPECT_EQ(xqv::patch_sdd_file(buffer, 1, 0, kSddPath), -1);
    }));
    sandbox::removeAll(kSddPath);
}

TEST(SddFile, AShortWriteFailsThePatch) {
    const Bytes file(1100, 0x11);
    writeSdd(file);
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    // Writes end at byte 1001 of any file: the patch of 1000-1003 is cut.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 1001;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const uint8_t data[4] = {1, 2, 3, 4};
    const int result = xqv::patch_sdd_file(data, sizeof data, 998, kSddPath);
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, handler);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(
        capture.err().rfind("patch_sdd_file: 1 of 4 bytes written to \"" + std::string(kSddPath) + "\": ", 0),
        0u)
        << capture.err();
    Bytes expected = file;
    expected[1000] = 1;
    EXPECT_EQ(readSdd(), expected) << "nothing beyond the element's bytes changes";
}

}  // namespace
