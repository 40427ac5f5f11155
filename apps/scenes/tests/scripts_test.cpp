// The scene list and the scene folder: which rows are read, which start
// checked, and installing and removing scripts.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "keyslate.h"
#include "statora/features.h"
#include "support/fixture.h"
#include "testsupport/sandbox.h"

using namespace keyslate;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows rowsOf(const std::vector<MenuItem>& items) {
    Rows rows;
    for (const MenuItem& item : items) rows.emplace_back(item.name, item.launch);
    return rows;
}

// An array of the given length in bytes: one valid entry, then blanks.
std::string listOfSize(size_t size) {
    std::string json = "[{\"name\": \"A\", \"launch\": \"a.sh\"}]";
    json.insert(json.size() - 1, size - json.size(), ' ');
    return json;
}

class KeyslateScriptList : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::makeDirs(fixture::kAppDir);
        ASSERT_EQ(chdir(fixture::kAppDir), 0);
    }
};

TEST_F(KeyslateScriptList, ReadsStringEntriesWithPlainFileNames) {
    const struct {
        const char* what;
        std::string json;
        Rows rows;
    } cases[] = {
        {"valid",
         R"([{"name": "A", "launch": "a.sh"}, {"name": "B", "launch": "b.sh"}])",
         {{"A", "a.sh"}, {"B", "b.sh"}}},
        {"missing or non-string fields",
         R"([{"name": "A"}, {"launch": "b.sh"}, {"name": 1, "launch": "c.sh"}, {"name": "D", "launch": ["d"]},
             {"name": null, "launch": "n.sh"}, "text", 7, {"name": "E", "launch": "e.sh"}])",
         {{"E", "e.sh"}}},
        {"malformed", R"([{"name": "A", "launch": "a.sh"})", {}},
        {"empty array", "[]", {}},
        {"object, not an array", R"({"x": {"name": "A", "launch": "a.sh"}})", {}},
        {"launch leaving the folder",
         R"([{"name": "1", "launch": "../x"}, {"name": "2", "launch": "/etc/x"}, {"name": "3", "launch": "a/b"},
             {"name": "4", "launch": ""}, {"name": "5", "launch": "."}, {"name": "6", "launch": ".."},
             {"name": "7", "launch": "..x"}, {"name": "8", "launch": ".hidden.sh"}])",
         {{"7", "..x"}, {"8", ".hidden.sh"}}},
        {"shell metacharacters are plain text",
         R"([{"name": "$(touch /tmp/pwned); `id` | rm -rf", "launch": "m;$(id)'x'.sh"}])",
         {{"$(touch /tmp/pwned); `id` | rm -rf", "m;$(id)'x'.sh"}}},
        {"largest file read", listOfSize(131071), {{"A", "a.sh"}}},
        {"too large", listOfSize(131072), {}},
        {"empty file", "", {}},
    };
    for (const auto& c : cases) {
        fixture::writeScriptList(c.json);
        EXPECT_EQ(rowsOf(loadItems()), c.rows) << c.what;
    }
    EXPECT_FALSE(sandbox::exists("/tmp/pwned"));
}

TEST_F(KeyslateScriptList, NamesFollowTheSystemLanguage) {
    fixture::writeScriptList(
        R"([{"name": "Silent", "name.ch.lang": "静音", "launch": "s.sh"}, {"name": "Only", "launch": "o.sh"}])");
    setSystemLanguage("ch.lang");
    EXPECT_EQ(rowsOf(loadItems()), (Rows{{"静音", "s.sh"}, {"Only", "o.sh"}}));
    setSystemLanguage("en.lang");
    EXPECT_EQ(rowsOf(loadItems()), (Rows{{"Silent", "s.sh"}, {"Only", "o.sh"}}));
}

TEST_F(KeyslateScriptList, MissingListGivesNoRows) {
    sandbox::removeAll(std::string(fixture::kAppDir) + "/scripts.json");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loadItems().empty());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("open scripts.json fail"), std::string::npos);
}

class KeyslateSceneFolder : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox::makeDirs(fixture::kAppDir);
        ASSERT_EQ(chdir(fixture::kAppDir), 0);
        fixture::makeSceneDir();
    }

    static std::vector<MenuItem> rowsFor(const std::vector<std::string>& launches) {
        std::vector<MenuItem> items;
        for (const std::string& launch : launches) items.push_back(MenuItem{"row " + launch, launch, false});
        return items;
    }
    static std::vector<bool> checked(const MenuData& menu) {
        std::vector<bool> marks;
        for (const MenuItem& item : menu.items) marks.push_back(item.selected);
        return marks;
    }
    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(KeyslateSceneFolder, InstalledNamesThatBeginALaunchCheckItsRow) {
    const std::vector<std::string> launches = {"a", "a.sh", "abc.sh", "b.sh", ".a.sh"};
    const struct {
        const char* what;
        std::vector<std::string> installed;
        std::vector<bool> checked;
    } cases[] = {
        {"a", {"a"}, {true, true, true, false, false}},
        {"a.sh", {"a.sh"}, {false, true, false, false, false}},
        {"hidden .a.sh", {".a.sh"}, {false, false, false, false, false}},
        {"a.sh and b.sh", {"a.sh", "b.sh"}, {false, true, false, true, false}},
        {"nothing", {}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        fixture::makeSceneDir();
        for (const std::string& name : c.installed) fixture::installScene(name);
        MenuData menu;
        menu.items = rowsFor(launches);
        checkScriptsInSystem(menu);
        EXPECT_EQ(checked(menu), c.checked) << c.what;
    }

    // Only regular files count.
    fixture::makeSceneDir();
    sandbox::makeDirs(fixture::sceneFile("a.sh"));
    MenuData menu;
    menu.items = rowsFor(launches);
    checkScriptsInSystem(menu);
    EXPECT_EQ(checked(menu), std::vector<bool>(5, false)) << "a folder a.sh";
}

TEST_F(KeyslateSceneFolder, NothingIsCheckedWhenTheFolderCannotBeOpened) {
    sandbox::removeAll(kSceneDir);
    MenuData menu;
    menu.items = rowsFor({"a.sh"});
    checkScriptsInSystem(menu);
    EXPECT_FALSE(menu.items[0].selected);
}

TEST_F(KeyslateSceneFolder, InstallsCheckedScriptsAndRemovesUncheckedOnes) {
    fixture::writeScript("new.sh", "new\n", 0750);
    fixture::writeScript("over.sh", "replacement\n", 0700);
    fixture::installScene("over.sh", "old\n");
    fixture::writeScript("gone.sh", "gone\n");
    fixture::installScene("gone.sh");
    fixture::writeScript("absent.sh", "absent\n");
    fixture::installScene("other.sh", "not in the list\n");

    MenuData menu;
    menu.items = rowsFor({"new.sh", "over.sh", "gone.sh", "absent.sh"});
    menu.items[0].selected = true;
    menu.items[1].selected = true;
    testing::internal::CaptureStdout();
    copyScriptsToSystem(menu);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{"new.sh", "over.sh", "other.sh"}))
        << "no temporary file is left";
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("new.sh")), "new\n");
    EXPECT_EQ(modeOf(fixture::sceneFile("new.sh")), 0750u);
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("over.sh")), "replacement\n");
    EXPECT_EQ(modeOf(fixture::sceneFile("over.sh")), 0700u) << "the source's permission bits";
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("other.sh")), "not in the list\n");
    EXPECT_NE(out.find("remove /usr/kavlon/scene/gone.sh"), std::string::npos) << out;
    EXPECT_EQ(out.find("absent.sh"), std::string::npos) << "no removal tried for a file not installed\n"
                                                        << out;
}

TEST_F(KeyslateSceneFolder, FailedCopiesKeepTheInstalledScript) {
    // A checked row whose script is missing from the working folder.
    fixture::installScene("lost.sh", "installed\n");
    MenuData lost;
    lost.items = rowsFor({"lost.sh"});
    lost.items[0].selected = true;
    copyScriptsToSystem(lost);
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("lost.sh")), "installed\n");

    // A scene folder that fills up during the copy.
    ASSERT_EQ(mount("scene", kSceneDir, "tmpfs", 0, "size=64k"), 0) << strerror(errno);
    fixture::installScene("big.sh", "#!/bin/sh\necho small\n");
    fixture::writeScript("big.sh", std::string(1 << 20, '#'));
    MenuData big;
    big.items = rowsFor({"big.sh"});
    big.items[0].selected = true;
    testing::internal::CaptureStdout();
    copyScriptsToSystem(big);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sandbox::readFile(fixture::sceneFile("big.sh")), "#!/bin/sh\necho small\n");
    EXPECT_EQ(fixture::sceneNames(), (std::set<std::string>{"big.sh"}));
    EXPECT_NE(out.find("install /usr/kavlon/scene/big.sh fail: No space left on device"), std::string::npos)
        << out;
    umount2(kSceneDir, MNT_DETACH);
}

}  // namespace
