// Toast documents, the slot choice, the count-down and the toast layer's
// show and hide, on a stepped clock.
#include "toast.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "layers.h"
#include "osd_fixture.h"
#include "testsupport/sandbox.h"

namespace veilpane {
namespace {

TEST(ToastDocument, WhatIsTakenAndWhatNot) {
    struct Case {
        const char* document;
        bool taken;
    };
    const Case cases[] = {
        {R"({"message":"hello","duration":1000})", true},
        {R"({"message":"hello","duration":1})", true},
        {R"({"message":"hello","duration":0})", false},
        {R"({"message":"hello","duration":-5})", false},
        {R"({"message":"hello"})", false},  // no duration
        {R"({"duration":1000})", false},    // no message
        {R"({"message":"","duration":1000})", false},
        {R"({"message":"hello","duration":"1000"})", false},  // a text is no number
        {R"({"message":42,"duration":1000})", false},         // nor a number a text
        {R"({"message":"hello","duration":1000,"w":8,"h":8})", true},
        {R"({"message":"hello","duration":1000,"w":7})", false},
        {R"({"message":"hello","duration":1000,"h":-80})", false},
        {R"({"message":"hello","duration":1000,"w":1e12,"h":1e12})", true},  // held at the largest int
        {R"({"message":"hello","duration":1000,"w":-1e12})", false},
        {R"({"message":"hello","duration":1e30})", true},
        {R"(["message","hello"])", false},
        {R"({"message":"hello","duration":1000)", false},  // not JSON
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        OsdToastSlot toast;
        EXPECT_EQ(osd_msg_parse(c.document, &toast), c.taken);
    }
}

TEST(ToastDocument, ValuesDefaultsAndKinds) {
    OsdToastSlot t;
    ASSERT_TRUE(osd_msg_parse(R"({"message":"m","duration":2000})", &t));
    EXPECT_EQ(t.type, 0);
    EXPECT_STREQ(t.id, "");
    EXPECT_EQ(t.x, 980);
    EXPECT_EQ(t.y, 100);
    EXPECT_EQ(t.w, 300);
    EXPECT_EQ(t.h, 80);
    EXPECT_EQ(t.size, 0);
    EXPECT_EQ(t.remaining, 2000);
    EXPECT_EQ(t.fontsize, 0);
    EXPECT_EQ(t.fontcolor, 0u);
    EXPECT_STREQ(t.bg, "");
    EXPECT_EQ(t.start, 0u);

    ASSERT_TRUE(osd_msg_parse(R"({"type":"volume","id":"vol","message":"Volume 12","duration":1500,"size":2,
        "x":-20,"y":700,"w":400,"h":90,"bg":"/tmp/bg.png","icon":"/tmp/icon.png","font":"/tmp/f.ttf",
        "fontsize":40.9,"fontcolor":"0xFF112233"})",
                              &t));
    EXPECT_EQ(t.type, OSD_TOAST_VOLUME);
    EXPECT_STREQ(t.id, "vol");
    EXPECT_STREQ(t.message, "Volume 12");
    EXPECT_EQ(t.size, 2);
    EXPECT_EQ(t.x, -20);
    EXPECT_EQ(t.y, 700);
    EXPECT_EQ(t.w, 400);
    EXPECT_EQ(t.h, 90);
    EXPECT_STREQ(t.bg, "/tmp/bg.png");
    EXPECT_STREQ(t.icon, "/tmp/icon.png");
    EXPECT_STREQ(t.font, "/tmp/f.ttf");
    EXPECT_EQ(t.fontsize, 40);
    EXPECT_EQ(t.fontcolor, 0xFF112233u);
    EXPECT_EQ(argb_to_sdl_color(t.fontcolor).a, 0xFF);
    EXPECT_EQ(argb_to_sdl_color(t.fontcolor).r, 0x11);
    EXPECT_EQ(argb_to_sdl_color(t.fontcolor).g, 0x22);
    EXPECT_EQ(argb_to_sdl_color(t.fontcolor).b, 0x33);

    // Beyond int, either way.
    ASSERT_TRUE(osd_msg_parse(R"({"message":"m","duration":1e300,"x":-1e300,"fontsize":9e99})", &t));
    EXPECT_EQ(t.remaining, INT_MAX);
    EXPECT_EQ(t.x, INT_MIN);
    EXPECT_EQ(t.fontsize, INT_MAX);
}

TEST(ToastDocument, Types) {
    const std::pair<const char*, int> cases[] = {
        {"info", 1},      {"error", 2},      {"warning", 3},   {"success", 4},    {"volume", 5},
        {"backlight", 6}, {"batterylow", 7}, {"chargeron", 8}, {"chargeroff", 9}, {"default", 0},
        {"letter", 0},    {"INFO", 0},       {"", 0},          {"info ", 0},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(osd_msg_type(name), type) << name;
    EXPECT_EQ(osd_msg_type(nullptr), 0);
    EXPECT_EQ(osd_msg_type((std::string("info") + std::string(28, ' ')).c_str()), 0);

    OsdToastSlot t;
    ASSERT_TRUE(osd_msg_parse(R"({"type":5,"message":"m","duration":9})", &t));
    EXPECT_EQ(t.type, 0) << "a number is no type";
}

TEST(ToastDocument, FontColourForms) {
    const std::pair<const char*, uint32_t> cases[] = {
        {R"("FFFFFFFF")", 0xFFFFFFFF},  // the launcher's
        {R"("0xFF00FF00")", 0xFF00FF00},
        {R"("0X80123456")", 0x80123456},
        {R"("ff8000ff")", 0xFF8000FF},
        {R"("FFFFFF")", 0x00FFFFFF},  // no alpha digits: transparent
        {R"("0")", 0},                // opaque white when drawn
        {R"("0x")", 0},
        {R"("zz")", 0},
        {R"("12zz")", 0x12},
        {R"("123456789")", 0xFFFFFFFF},  // past 32 bits
        {"4294967295", 0},               // a number is no colour
    };
    for (const auto& [value, colour] : cases) {
        SCOPED_TRACE(value);
        OsdToastSlot t;
        ASSERT_TRUE(osd_msg_parse(
            (std::string(R"({"message":"m","duration":9,"fontcolor":)") + value + "}").c_str(), &t));
        EXPECT_EQ(t.fontcolor, colour);
    }
}

TEST(ToastDocument, TextsAreCutAtTheirFieldsBetweenCharacters) {
    const std::string id(100, 'i'), path(400, 'p');
    const std::string message = std::string(1022, 'm') + "\xc3\xa9" + "tail";  // an e acute across the end
    const std::string document = R"({"duration":9,"id":")" + id + R"(","message":")" + message +
                                 R"(","bg":")" + path + R"(","icon":")" + path + R"(","font":")" + path +
                                 R"("})";
    OsdToastSlot t;
    ASSERT_TRUE(osd_msg_parse(document.c_str(), &t));
    EXPECT_EQ(std::string(t.id), id.substr(0, 63));
    EXPECT_EQ(std::string(t.message), std::string(1022, 'm')) << "the character is dropped whole";
    EXPECT_EQ(std::string(t.bg), path.substr(0, 259));
    EXPECT_EQ(std::string(t.icon), path.substr(0, 259));
    EXPECT_EQ(std::string(t.font), path.substr(0, 259));

    // A character that fits is kept; bytes that are no UTF-8 are cut where
    // the field ends.
    ASSERT_TRUE(osd_msg_parse(
        (R"({"duration":9,"message":")" + std::string(1021, 'm') + "\xc3\xa9" + "\"}").c_str(), &t));
    EXPECT_EQ(strlen(t.message), 1023u);
    ASSERT_TRUE(
        osd_msg_parse((R"({"duration":9,"message":")" + std::string(1100, '\x80') + "\"}").c_str(), &t));
    EXPECT_EQ(strlen(t.message), 1023u);
}

// Slot tables for the choice: start times, ids.
struct SlotSpec {
    const char* id;
    uint64_t start;  // 0: free
};

std::vector<OsdToastSlot> slotTable(const std::vector<SlotSpec>& specs) {
    std::vector<OsdToastSlot> slots(kToastSlots);
    for (size_t i = 0; i < specs.size(); ++i) {
        snprintf(slots[i].id, sizeof slots[i].id, "%s", specs[i].id);
        slots[i].start = specs[i].start;
        slots[i].remaining = specs[i].start ? 1000 : 0;
    }
    return slots;
}

TEST(ToastSlots, WhereANewToastGoes) {
    // Sixteen toasts with ids t0..t15 in slots 0..15, started at 100 + 10 i.
    std::vector<std::string> ids;
    for (int i = 0; i < kToastSlots; ++i) ids.push_back("t" + std::to_string(i));
    auto fullTable = [&](std::vector<uint64_t> starts) {
        std::vector<SlotSpec> specs;
        for (int i = 0; i < kToastSlots; ++i) specs.push_back({ids[i].c_str(), starts[i]});
        return slotTable(specs);
    };
    std::vector<uint64_t> rising, slot0Oldest, twoOlder;
    for (int i = 0; i < kToastSlots; ++i) rising.push_back(100 + 10 * i);
    slot0Oldest = rising;
    twoOlder = rising;
    twoOlder[0] = 125;  // slots 1 (110) and 2 (120) are older
    twoOlder[9] = 60;   // and 9: the last such wins

    struct Case {
        const char* what;
        std::vector<OsdToastSlot> slots;
        const char* id;
        int slot;
        bool same;
    };
    const Case cases[] = {
        {"an empty table: slot 0", slotTable({}), "a", 0, false},
        {"a toast without id goes to the first free slot", slotTable({{"a", 100}}), "", 1, true},
        {"... or replaces the first one without id", slotTable({{"", 100}, {"b", 200}}), "", 0, true},
        {"the same id replaces it", slotTable({{"a", 100}, {"b", 200}, {"c", 300}}), "b", 1, true},
        {"ids are compared exactly", slotTable({{"a", 100}, {"B", 200}}), "b", 15, false},
        {"a new id while slot 0 is in use: the highest free slot", slotTable({{"a", 100}, {"b", 200}}), "c",
         15, false},
        {"a free slot 0 comes first", slotTable({{"", 0}, {"b", 200}}), "c", 0, false},
        {"a 17th toast when slot 0 is the oldest replaces it", fullTable(slot0Oldest), "new", 0, false},
        {"a 17th toast: the last slot older than slot 0", fullTable(twoOlder), "new", 9, false},
        {"a 17th toast with the id of one shown replaces that one", fullTable(twoOlder), "t7", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool same = !c.same;
        EXPECT_EQ(osd_msg_find_slot(c.slots.data(), c.id, &same), c.slot);
        EXPECT_EQ(same, c.same);
    }
}

using Toasts = osdtest::ToastModuleTest;

TEST_F(Toasts, TheSameIdReplacesInPlaceWithAFreshDuration) {
    add(R"({"id":"vol","message":"Volume 3","duration":1000})");
    pass(600);
    EXPECT_EQ(osd_msg_slots()[0].remaining, 1000);
    pass();
    EXPECT_EQ(osd_msg_slots()[0].remaining, 400);
    add(R"({"id":"vol","message":"Volume 4","duration":1000})");
    pass();
    int shown = 0;
    for (int i = 0; i < kToastSlots; ++i) shown += is_osd_msg_toast_valid(osd_msg_slots()[i]);
    EXPECT_EQ(shown, 1);
    EXPECT_STREQ(osd_msg_slots()[0].message, "Volume 4");
    EXPECT_EQ(osd_msg_slots()[0].remaining, 1000) << "a fresh duration, counted from the replacement";
    EXPECT_EQ(osd_msg_slots()[0].start, 5000u * 1000 + 633u * 1000) << "put in at 5.633 s";
}

TEST_F(Toasts, CountDownDormantSlotAndForceClear) {
    add(R"({"id":"a","message":"A","duration":100})");
    add(R"({"id":"b","message":"B","duration":250})");
    pass(100);  // the first pass counts nothing
    EXPECT_EQ(osd_msg_count(), 2);
    EXPECT_EQ(toastLayerSteps(), std::vector<int>{255}) << "shown in the first pass";
    pass();  // a: exactly 0 left: counted this once, then dormant
    EXPECT_EQ(osd_msg_slots()[0].remaining, 0);
    EXPECT_EQ(osd_msg_count(), 2);
    EXPECT_FALSE(is_osd_msg_toast_valid(osd_msg_slots()[0]));
    EXPECT_TRUE(kavlon_osd_is_msg_actived());
    pass(200);
    EXPECT_EQ(osd_msg_count(), 1) << "a dormant slot is not counted";
    EXPECT_STREQ(osd_msg_slots()[0].id, "a") << "and kept";
    pass();  // b: 250 - 100 - 200 < 0: gone
    EXPECT_EQ(osd_msg_count(), 0);
    EXPECT_STREQ(osd_msg_slots()[15].id, "");
    EXPECT_FALSE(kavlon_osd_is_msg_actived());
    EXPECT_TRUE(toastLayerSteps().empty()) << "still shown for one pass";
    pass();
    EXPECT_EQ(toastLayerSteps(), std::vector<int>{0}) << "hidden one pass after the last toast";
    pass();
    EXPECT_TRUE(toastLayerSteps().empty());

    // A dormant slot is taken again by its id.
    add(R"({"id":"a","message":"again","duration":500})");
    EXPECT_STREQ(osd_msg_slots()[0].message, "again");
    pass();
    EXPECT_EQ(toastLayerSteps(), std::vector<int>{255});
}

TEST_F(Toasts, AToastCountsFromWhenItCameNotFromThePreviousPass) {
    pass(200);
    pass(200);  // idle passes
    add(R"({"id":"short","message":"S","duration":150})");
    pass();
    EXPECT_EQ(osd_msg_count(), 1);
    EXPECT_EQ(osd_msg_slots()[0].remaining, 150);
    pass(100);
    EXPECT_EQ(osd_msg_slots()[0].remaining, 150 - 33);
}

TEST_F(Toasts, TimeAsleepCountsAtTheFirstPassAfterWaking) {
    add(R"({"id":"a","message":"A","duration":5000})");
    add(R"({"id":"b","message":"B","duration":700000})");
    pass();
    // Ten minutes of suspend: the boot clock runs on, the loop does not.
    clock.advance(10 * 60 * 1000);
    pass();
    EXPECT_EQ(osd_msg_count(), 1);
    EXPECT_STREQ(osd_msg_slots()[0].id, "");
    EXPECT_EQ(osd_msg_slots()[15].remaining, 700000 - 33 - 10 * 60 * 1000);
}

TEST_F(Toasts, TheCommandFileIsTakenOnceAndRemovedWhateverItHolds) {
    struct Case {
        const char* what;
        std::string content;
        bool toast;
    };
    const Case cases[] = {
        {"a toast", R"({"message":"from a file","duration":3000})", true},
        {"one byte", "{", false},
        {"nothing", "", false},
        {"not JSON", "message=hello", false},
        {"a refused toast", R"({"message":"m","duration":3000,"w":2})", false},
        {"more than 4095 bytes", R"({"message":")" + std::string(5000, 'x') + R"(","duration":3000})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        osd_msg_init("");
        sandbox::writeFile(kToastFile, c.content);
        pass();
        EXPECT_FALSE(sandbox::exists(kToastFile));
        EXPECT_EQ(kavlon_osd_is_msg_actived(), c.toast);
    }
    // A FIFO in its place is never waited on, and removed.
    EXPECT_TRUE(sandbox::returnsWithFifoAt(kToastFile, [&] { pass(); }));
    EXPECT_FALSE(sandbox::exists(kToastFile));
}

}  // namespace
}  // namespace veilpane
