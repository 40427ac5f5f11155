// Built twice, with the JSON library before and after libstatora on the link
// line: the localised lookup must hold in the program, in the JSON library's
// own calls and in another library of the process either way.
#include <cjson/cJSON.h>

#include <gtest/gtest.h>

#include "statora/features.h"

extern "C" const char* clientLookup(const cJSON* object, const char* key);
extern "C" int clientHas(const cJSON* object, const char* key);

namespace {

class LinkOrder : public testing::Test {
protected:
    void SetUp() override {
        setSystemLanguage("ch.lang");
        doc_ = cJSON_Parse(R"({"title":"plain","Title.CH.lang":"chinese","TITLE.jp.lang":"japanese","x":1})");
        ASSERT_NE(doc_, nullptr);
    }
    void TearDown() override { cJSON_Delete(doc_); }
    const char* text(const char* key) {
        const cJSON* item = cJSON_GetObjectItem(doc_, key);
        return item ? item->valuestring : nullptr;
    }
    cJSON* doc_ = nullptr;
};

TEST_F(LinkOrder, ProgramLookupIsLocalised) {
    EXPECT_STREQ(text("title"), "chinese");
    EXPECT_STREQ(text("TiTlE"), "chinese");
    setSystemLanguage("jp.lang");
    EXPECT_STREQ(text("title"), "japanese");
    setSystemLanguage("en.lang");
    EXPECT_STREQ(text("title"), "plain");
}

TEST_F(LinkOrder, OtherLibrariesUseTheSameLookup) {
    EXPECT_STREQ(clientLookup(doc_, "TITLE"), "chinese");
    EXPECT_EQ(clientHas(doc_, "X"), 1);
    EXPECT_EQ(clientHas(doc_, "y"), 0);
}

TEST_F(LinkOrder, HasDetachAndDeleteFollowTheLookup) {
    EXPECT_TRUE(cJSON_HasObjectItem(doc_, "TITLE"));
    EXPECT_FALSE(cJSON_HasObjectItem(doc_, "titles"));

    cJSON* detached = cJSON_DetachItemFromObject(doc_, "title");
    ASSERT_NE(detached, nullptr);
    EXPECT_STREQ(detached->string, "Title.CH.lang");
    cJSON_Delete(detached);
    EXPECT_STREQ(text("title"), "plain");

    cJSON_DeleteItemFromObject(doc_, "TITLE");  // now the plain item
    EXPECT_EQ(text("title"), nullptr);
    EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(doc_, "TITLE.jp.lang")->valuestring, "japanese");
    cJSON_DeleteItemFromObject(doc_, "nothing");
    EXPECT_EQ(cJSON_GetArraySize(doc_), 2);
}

}  // namespace
