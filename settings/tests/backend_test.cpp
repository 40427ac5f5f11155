#include "statora/backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

namespace {

struct Thing {
    virtual ~Thing() = default;
    virtual std::string what() const = 0;
};

struct Named : Thing {
    explicit Named(std::string text) : text_(std::move(text)) {}
    std::string what() const override { return text_; }
    std::string text_;
};

std::unique_ptr<Thing> makeDevice(const std::string&, std::string*) {
    return std::make_unique<Named>("device");
}
std::unique_ptr<Thing> makeRecord(const std::string& arg, std::string* error) {
    if (arg.empty()) {
        *error = "needs a file";
        return nullptr;
    }
    return std::make_unique<Named>("record " + arg);
}

const statora::Backend<Thing> kThings[] = {
    {"device", makeDevice},
    {"record", makeRecord},
};

TEST(Backend, ValueNamesTheBackEndAndItsArgument) {
    struct Case {
        const char* value;
        const char* made;  // null: none
        const char* error;
    } cases[] = {
        {"", "device", ""},
        {"device", "device", ""},
        {"record:/tmp/a:b", "record /tmp/a:b", ""},
        {"record", nullptr, "back end \"record\" cannot be made: needs a file"},
        {"virtual", nullptr, "unknown back end \"virtual\" (known: device, record)"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::unique_ptr<Thing> made = statora::makeBackendFor(c.value, kThings, &error);
        SCOPED_TRACE(c.value);
        if (c.made) {
            ASSERT_TRUE(made);
            EXPECT_EQ(made->what(), c.made);
        } else {
            EXPECT_FALSE(made);
        }
        EXPECT_EQ(error, c.error);
    }
}

TEST(Backend, SlotFollowsTheVariableAndKeepsItsChoice) {
    static statora::BackendSlot slot("KAVLON_TEST_THING", kThings);
    unsetenv("KAVLON_TEST_THING");
    std::shared_ptr<Thing> first = slot.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->what(), "device");
    EXPECT_EQ(slot.get(), first);  // made once

    setenv("KAVLON_TEST_THING", "record:x", 1);
    std::shared_ptr<Thing> second = slot.get();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->what(), "record x");
    EXPECT_EQ(first->what(), "device");  // an old user keeps its own

    setenv("KAVLON_TEST_THING", "nothing", 1);
    std::string error;
    EXPECT_FALSE(slot.get(&error));
    EXPECT_EQ(error, "KAVLON_TEST_THING: unknown back end \"nothing\" (known: device, record)");
    unsetenv("KAVLON_TEST_THING");
}

}  // namespace
