// The launcher's toast documents, parsed back as JSON and by the display
// daemon's own reader.
#include "portico/toast.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"
#include "toast.h"

namespace {

static_assert(std::string_view(portico::kToastFile) == veilpane::kToastFile);

const std::vector<std::string> kTextOrder = {"type", "id", "duration", "size",     "x",
                                             "y",    "w",  "h",        "message",  "font",
                                             "icon", "bg", "fontsize", "fontcolor"};
const std::vector<std::string> kLetterOrder = {"type", "id",   "duration", "size",     "x",
                                               "y",    "w",    "h",        "message",  "font",
                                               "bg",   "icon", "fontsize", "fontcolor"};

class Toasts : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::removeAll("/tmp/kavlon_osd");
        sandbox::makeDirs("/tmp/kavlon_osd");
    }
    static std::vector<std::string> folder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("/tmp/kavlon_osd"))
            names.push_back(entry.path().filename().string());
        return names;
    }
    static void expectWhole() {
        cJSON* root = cJSON_Parse(sandbox::readFile(portico::kToastFile).c_str());
        EXPECT_NE(root, nullptr);
        cJSON_Delete(root);
    }
    // The document in the toast file: one line, members in order, the
    // daemon's reader taking it with the message whole.
    static void expectToast(const std::string& message, const std::string& type,
                            const std::vector<std::string>& order) {
        const std::string doc = sandbox::readFile(portico::kToastFile);
        EXPECT_EQ(doc.find('\n'), std::string::npos) << doc;
        cJSON* root = cJSON_Parse(doc.c_str());
        ASSERT_NE(root, nullptr) << doc;
        std::vector<std::string> names;
        for (cJSON* item = root->child; item; item = item->next) names.push_back(item->string);
        EXPECT_EQ(names, order);
        EXPECT_STREQ(cJSON_GetObjectItem(root, "message")->valuestring, message.c_str());
        EXPECT_STREQ(cJSON_GetObjectItem(root, "type")->valuestring, type.c_str());
        for (const char* empty : {"font", "icon", "bg"})
            EXPECT_STREQ(cJSON_GetObjectItem(root, empty)->valuestring, "") << empty;
        EXPECT_EQ(cJSON_GetObjectItem(root, "size")->valueint, 0);
        cJSON_Delete(root);

        veilpane::OsdToastSlot toast;
        ASSERT_TRUE(veilpane::osd_msg_parse(doc.c_str(), &toast)) << doc;
        EXPECT_STREQ(toast.id, portico::kToastId);
        EXPECT_STREQ(toast.message, message.c_str());
        EXPECT_EQ(toast.remaining, 2000);
        EXPECT_EQ(toast.x, 490);
        EXPECT_EQ(toast.y, 30);
        EXPECT_EQ(toast.w, 80);
        EXPECT_EQ(toast.h, 80);
        EXPECT_EQ(toast.fontsize, 24);
        EXPECT_EQ(toast.fontcolor, 0xFFFFFFFFu);
        // Nothing beside the toast file: the new document came through a
        // file renamed over it.
        EXPECT_EQ(folder(), std::vector<std::string>{"osd_toast_msg"});
    }
};

TEST_F(Toasts, AnyTextGivesAWholeDocument) {
    const char* texts[] = {
        "Favorites added",
        "say \"hi\"",
        R"(C:\roms\a.gba)",
        "two\nlines\tand \x01 \x1f control",
        "Größe 日本語 🎮",
        "</script>{\"type\":\"letter\"}",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ShowToastMessage(text);
        if (*text)
            expectToast(text, "default", kTextOrder);
        else  // the daemon takes no empty message; the document is still whole
            expectWhole();
    }
}

TEST_F(Toasts, LetterToastsOfQuoteAndBackslash) {
    for (char c : {'"', '\\', 'A', '7'}) {
        SCOPED_TRACE(c);
        ShowLetterToast(c);
        expectToast(std::string(1, c), "letter", kLetterOrder);
    }
}

TEST_F(Toasts, TheSecondToastReplacesTheFirst) {
    ShowToastMessage("first");
    ShowLetterToast('Q');
    ShowToastMessage("second");
    expectToast("second", "default", kTextOrder);
}

TEST_F(Toasts, WithoutTheDaemonsFolderNothingIsWritten) {
    sandbox::removeAll("/tmp/kavlon_osd");
    ShowToastMessage("nobody listens");
    EXPECT_FALSE(sandbox::exists("/tmp/kavlon_osd"));
}

}  // namespace
