// The options menu, the deletion behind it, and the property and setting
// windows, over the browser on the headless screen.
#include "mediaview/options.h"

#include <gtest/gtest.h>
#include <statora/features.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "browserscreen.h"
#include "fixture.h"
#include "glimlens.h"
#include "headless.h"
#include "images.h"
#include "mediaview/settingwin.h"
#include "mediaview/thumbdb.h"
#include "mediaview/view.h"
#include "panora/lang.h"

void PrintTo(const PropertyRow& row, std::ostream* out) {
    *out << row.label << " \"" << row.value << "\"";
}

namespace {

using browserscreen::kBase;

std::string under(const std::string& name) {
    return std::string(kBase) + "/" + name;
}

class Options : public browserscreen::BrowserScreen {
protected:
    void TearDown() override {
        for (KavlonWindow* window : gUIWindows) delete window;
        gUIWindows.clear();
        for (KavlonWindow* window : gPopupList) delete window;
        gPopupList.clear();
        sRemovedFiles.clear();
        browserscreen::BrowserScreen::TearDown();
    }
    // The labels of a popup's rows.
    static std::vector<std::string> labels(PopUpWindow* popup) {
        std::vector<std::string> shown;
        TextMenuDrawer* menu = popup->getMenu();
        for (int i = 0; i < menu->getListNum(); ++i)
            shown.push_back(static_cast<TextMenuItemProvider*>(menu->getItemByIndex(i))->getLabel());
        return shown;
    }
    // The answer of a window to the pushed codes, the last one's.
    static int answer(KavlonWindow* window, std::initializer_list<int> codes) {
        int code = 0;
        for (int pushed : codes) {
            events::flush();
            events::push(events::user(pushed));
            code = window->eventHandling();
        }
        return code;
    }
    // The browser reads events until it has handled code.
    void browserReads(int code) {
        ASSERT_TRUE(sandbox::waitUntil([&] { return mWindow->eventHandling() == code; }));
    }
    bool listed(const std::string& path) {
        for (int i = 0; i < mWindow->getItemCount(); ++i)
            if (mWindow->mMenu.rowAt(i) && mWindow->mMenu.rowAt(i)->mPath == path)
                return true;
        return false;
    }
    // The frame of window drawn over the browser, kept as name.
    void keepOver(KavlonWindow* window, const std::string& name) {
        if (mWindow)
            frame();
        window->init();
        window->draw();
        SDL_Surface* image = headless::readWindow();
        headless::keepFrame(image, name);
        SDL_FreeSurface(image);
        ScreenUpdateAndFlip();
    }
};

TEST_F(Options, TheMenuHasTheFilesRowsOnlyOnAFile) {
    pictures(1);
    sandbox::makeDirs(under("Trips"));
    open();
    const struct {
        int row;
        int listMode;
        std::vector<std::string> labels;
        int y, h;
    } cases[] = {
        {0, GRID_MODE, {"Change to List Mode", "Property", "Setting", "Quit"}, 238, 244},
        {1, GRID_MODE, {"Change to List Mode", "Delete File", "Property", "Setting", "Quit"}, 208, 304},
        {1, LIST_MODE, {"Change to Grid Mode", "Delete File", "Property", "Setting", "Quit"}, 208, 304},
    };
    for (const auto& c : cases) {
        mWindow->mMenu.setGridMode(c.listMode == GRID_MODE, c.row);
        mWindow->mMenu.updateCurrentPos(c.row);
        events::flush();
        events::push(events::user(KEY_MENU_KEY));
        EXPECT_EQ(handle(), KEY_MENU_KEY);
        ASSERT_EQ(gUIWindows.size(), 1u);
        auto* popup = dynamic_cast<PopUpWindow*>(gUIWindows.back());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(labels(popup), c.labels) << c.row;
        SDL_Rect area = popup->getMenu()->getRect();
        EXPECT_EQ(std::vector<int>({area.x, area.y, area.w, area.h}), std::vector<int>({338, c.y, 604, c.h}));
        if (c.row == 1 && c.listMode == GRID_MODE)
            keepOver(popup, "glimlens_options_menu");
        // A folder's "Property" only closes the menu.
        if (c.row == 0) {
            EXPECT_EQ(answer(popup, {KEY_DOWN, KEY_A}), STACK_CLOSE);
            EXPECT_TRUE(gPopupList.empty());
        }
        delete popup;
        gUIWindows.clear();
    }
}

TEST_F(Options, TheModeRowSwitchesTheBrowserWithTheCursorKept) {
    pictures(20);
    open();
    mWindow->mMenu.setGridMode(false, 13);
    gListMode = LIST_MODE;
    EXPECT_EQ(change_list_mode(nullptr), STACK_CLOSE);
    EXPECT_EQ(gListMode, GRID_MODE);
    EXPECT_EQ(cursorAndPage(), "13 13-18 grid 13@8");
    EXPECT_EQ(change_list_mode(nullptr), STACK_CLOSE);
    EXPECT_EQ(gListMode, LIST_MODE);
}

TEST_F(Options, QuitFromTheViewsMenuEndsTheProgram) {
    pictures(1);
    std::string path = under("p00.png");
    FullscreenPhotoWindow view(path, nullptr);
    EXPECT_EQ(answer(&view, {KEY_MENU_KEY}), 0);
    ASSERT_EQ(gUIWindows.size(), 1u);
    auto* popup = dynamic_cast<PopUpWindow*>(gUIWindows.back());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(labels(popup).back(), "Quit");
    EXPECT_EQ(answer(popup, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_A}), STACK_QUIT);
    // The back key closes the menu.
    EXPECT_EQ(answer(popup, {KEY_B}), STACK_CLOSE);
}

TEST_F(Options, DeletingThroughTheDialogRemovesTheFileItsRowsAndItsListRow) {
    pictures(3);
    open();
    ASSERT_TRUE(settled());
    std::string path = under("p01.png");
    // A second row of the same path, as an older run may have left.
    std::string pixels(16, '\x7f');
    ASSERT_EQ(writeToDB(gThumbDB, path, pixels.data(), 16, 2, 2), 0);
    ASSERT_GE(getCount(gThumbDB, path), 2);
    mWindow->mMenu.updateCurrentPos(1);

    EXPECT_EQ(popup_remove_confirmation(const_cast<char*>(path.c_str())), STACK_CLOSE_LAST);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* dialog = dynamic_cast<DialogWindow*>(gPopupList.back());
    ASSERT_NE(dialog, nullptr);
    gPopupList.clear();
    keepOver(dialog, "glimlens_delete_dialog");
    EXPECT_EQ(deletePrompt(path), "Delete p01.png?");
    EXPECT_EQ(dialog->focusedButton(), DIALOG_OK);
    EXPECT_EQ(answer(dialog, {KEY_A}), STACK_CLOSE);
    delete dialog;

    EXPECT_FALSE(sandbox::exists(path));
    EXPECT_EQ(getCount(gThumbDB, path), 0);
    EXPECT_EQ(sRemovedFiles, std::vector<std::string>({path}));
    EXPECT_TRUE(listed(path));
    browserReads(EVENT_FILE_REMOVED);
    EXPECT_FALSE(listed(path));
    EXPECT_EQ(mWindow->getItemCount(), 2);
    EXPECT_TRUE(sRemovedFiles.empty());
    EXPECT_TRUE(listed(under("p00.png")));
    EXPECT_TRUE(listed(under("p02.png")));
}

TEST_F(Options, TheCursorsStayOnARowWhenTheLastCellGoes) {
    pictures(33);
    open(false);
    mWindow->mMenu.updateCurrentPos(32);
    EXPECT_EQ(cursorAndPage(), "32 32-32 grid 32@32");
    std::string last = under("p32.png");
    DeleteFileAction(last).dowork(nullptr);
    browserReads(EVENT_FILE_REMOVED);
    EXPECT_EQ(cursorAndPage(), "31 26-31 grid 31@0");

    // Down to none: the empty-folder text.
    for (int i = 0; i < 32; ++i) {
        char name[16];
        snprintf(name, sizeof name, "p%02d.png", i);
        std::string path = under(name);
        DeleteFileAction(path).dowork(nullptr);
    }
    browserReads(EVENT_FILE_REMOVED);
    EXPECT_EQ(mWindow->getItemCount(), 0);
    frame();
    SDL_Surface* image = headless::readWindow();
    headless::keepFrame(image, "glimlens_emptied");
    SDL_FreeSurface(image);
}

TEST_F(Options, AFileThatCannotBeDeletedKeepsItsRow) {
    pictures(2);
    ASSERT_EQ(mount(kBase, kBase, nullptr, MS_BIND, nullptr), 0) << strerror(errno);
    ASSERT_EQ(mount(nullptr, kBase, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << strerror(errno);
    open(false);
    std::string path = under("p00.png");
    events::flush();
    EXPECT_EQ(DeleteFileAction(path).dowork(nullptr), STACK_CLOSE);
    EXPECT_TRUE(sandbox::exists(path));
    EXPECT_TRUE(sRemovedFiles.empty());
    std::vector<int> codes = events::takeUserCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EVENT_FILE_REMOVED), 0);
    EXPECT_EQ(mWindow->getItemCount(), 2);
    mWindow.reset();
    ASSERT_EQ(umount(kBase), 0);
}

TEST_F(Options, TheDeletionTextTakesOnlyATranslationOfTheSameForm) {
    const struct {
        const char* translation;  // null: none
        const char* path;
        const char* text;
    } cases[] = {
        {nullptr, "Trips/Rome/day1.jpg", "Delete Trips/Rome/day1.jpg?"},
        {"Supprimer %s ?", "day1.jpg", "Supprimer day1.jpg ?"},
        {"Delete %n%s?", "day1.jpg", "Delete day1.jpg?"},
        {"Delete %d?", "day1.jpg", "Delete day1.jpg?"},
        {"Delete %s%s?", "day1.jpg", "Delete day1.jpg?"},
        // Outside the base folder, or shorter than it: the whole path.
        {nullptr, "/tmp/x.jpg", "Delete /tmp/x.jpg?"},
        {nullptr, "a.jpg", "Delete a.jpg?"},
        {nullptr, "/mnt/SDCARD/PicturesOld/b.jpg", "Delete /mnt/SDCARD/PicturesOld/b.jpg?"},
    };
    // Each translation a language of its own (the table keeps what it read).
    int languages = 0;
    for (const auto& c : cases) {
        if (c.translation) {
            std::string file = "t" + std::to_string(++languages) + ".lang";
            sandbox::writeFile("lang/" + file, "{\"lang\": \"T" + std::to_string(languages) +
                                                   "\", \"17\": \"" + c.translation + "\"}");
            setSystemLanguage(file.c_str());
            initLang();
            EXPECT_STREQ(getLangStr(STRING_DELETE_PROMPT), c.translation);
        } else {
            setSystemLanguage("en.lang");
        }
        std::string path = c.path[0] == '/' || std::string(c.path) == "a.jpg" ? c.path : under(c.path);
        EXPECT_EQ(deletePrompt(path), c.text) << (c.translation ? c.translation : "built-in");
    }
    setSystemLanguage("en.lang");
}

TEST_F(Options, PropertyRowsOfAFile) {
    sandbox::makeDirs(under("Trips/Rome"));
    fixture::writePicture(under("Trips/Rome/day1.jpg"), 64, 48, 0xFF336699u);
    fixture::writePicture(under("day1.jpg"), 30, 20, 0xFF336699u);
    sandbox::writeFile(under("Trips/README"), "notes");
    sandbox::writeFile(under("Trips/broken.jpg"), "\xFF\xD8 broken");
    // A broken header, its picture in the cache: the cache's size.
    sandbox::writeFile(under("cut.png"), "\x89PNG");
    gPhotoCache.put(under("cut.png"), surfaceFromImage(create_surface(120, 90)));
    // What the cache holds may be the picture scaled down: the header first.
    fixture::writePicture(under("large.png"), 5000, 10, 0xFF000000u);
    gPhotoCache.put(under("large.png"), surfaceFromImage(create_surface(4096, 8)));
    auto size = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? fileSizeText(st.st_size) : std::string("?");
    };
    const struct {
        std::string path;
        std::vector<PropertyRow> rows;
    } cases[] = {
        {under("Trips/Rome/day1.jpg"),
         {{STRING_FILENAME, "day1"},
          {STRING_FILETYPE, "jpg"},
          {STRING_FILEPATH, "Trips/Rome"},
          {STRING_FILESIZE, size(under("Trips/Rome/day1.jpg"))},
          {STRING_WIDTH, "64"},
          {STRING_HEIGHT, "48"}}},
        {under("day1.jpg"),
         {{STRING_FILENAME, "day1.jpg"},
          {STRING_FILESIZE, size(under("day1.jpg"))},
          {STRING_WIDTH, "30"},
          {STRING_HEIGHT, "20"}}},
        {under("Trips/README"),
         {{STRING_FILENAME, "README"}, {STRING_FILEPATH, "Trips"}, {STRING_FILESIZE, "5B"}}},
        {under("cut.png"),
         {{STRING_FILENAME, "cut.png"},
          {STRING_FILESIZE, "4B"},
          {STRING_WIDTH, "120"},
          {STRING_HEIGHT, "90"}}},
        {under("large.png"),
         {{STRING_FILENAME, "large.png"},
          {STRING_FILESIZE, size(under("large.png"))},
          {STRING_WIDTH, "5000"},
          {STRING_HEIGHT, "10"}}},
        // A broken header and nothing cached: no dimensions.
        {under("Trips/broken.jpg"),
         {{STRING_FILENAME, "broken"},
          {STRING_FILETYPE, "jpg"},
          {STRING_FILEPATH, "Trips"},
          {STRING_FILESIZE, "9B"}}},
        // Gone: no size and no dimensions. Outside the base: the whole path.
        {under("Trips/gone.png"),
         {{STRING_FILENAME, "gone"}, {STRING_FILETYPE, "png"}, {STRING_FILEPATH, "Trips"}}},
        {"/tmp/x.y.jpg", {{STRING_FILENAME, "x.y"}, {STRING_FILETYPE, "jpg"}, {STRING_FILEPATH, "/tmp"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(propertyRows(c.path), c.rows) << c.path;

    PhotoPropertyWindow window(const_cast<std::string&>(cases[0].path));
    EXPECT_EQ(window.mMenu.getListNum(), 6);
    keepOver(&window, "glimlens_property");
    EXPECT_EQ(answer(&window, {KEY_B}), STACK_CLOSE);
}

TEST(FileSize, ShownInBytesKilobytesOrMegabytes) {
    const struct {
        long long bytes;
        const char* text;
    } cases[] = {
        {0, "0B"},           {1024, "1024B"},
        {1025, "1.00KB"},    {1048576, "1024.00KB"},
        {1048577, "1.00MB"}, {5LL * 1024 * 1024 * 1024, "5120.00MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(Options, TheReadersPropertiesShowTheFilesTimes) {
    setMediaProfile(fixture::pagesProfile());
    setenv("TZ", "UTC", 1);
    tzset();
    std::string path = under("Novels/Dune.epub");
    sandbox::makeDirs(under("Novels"));
    sandbox::writeFile(path, std::string(2048, 'x'));
    struct timespec times[2] = {{1714571110, 0}, {1714571110, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    std::vector<PropertyRow> rows = propertyRows(path);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (PropertyRow{STRING_FILENAME, "Dune"}));
    EXPECT_EQ(rows[1], (PropertyRow{STRING_FILETYPE, "epub"}));
    EXPECT_EQ(rows[2], (PropertyRow{STRING_FILEPATH, "Novels"}));
    EXPECT_EQ(rows[3], (PropertyRow{STRING_FILESIZE, "2.00KB"}));
    EXPECT_EQ(rows[4].label, STRING_CREATED_TIME);
    EXPECT_TRUE(std::regex_match(rows[4].value, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << rows[4].value;
    EXPECT_EQ(rows[5], (PropertyRow{STRING_MODIFIED_TIME, "2024-05-01 13:45:10"}));
    unsetenv("TZ");
    tzset();
}

// The setting window under both profiles: its rows, and what LEFT and RIGHT
// do to each.
class SettingWindow : public Options, public ::testing::WithParamInterface<fixture::ProfileParam> {};

TEST_P(SettingWindow, RowsStepTheirSettingsRound) {
    setMediaProfile(GetParam().profile());
    const bool photos = std::string(GetParam().name) == "photos";
    gZoomMode = 0;
    gListMode = GRID_MODE;
    gShowMap = 0;
    gShowInformationBar = true;
    gShowZoomScale = true;
    EXPECT_EQ(popup_setting_window(nullptr), STACK_CLOSE_LAST);
    ASSERT_EQ(gPopupList.size(), 1u);
    auto* window = dynamic_cast<PhotoSettingWindow*>(gPopupList.back());
    ASSERT_NE(window, nullptr);
    gPopupList.clear();
    std::unique_ptr<PhotoSettingWindow> owned(window);
    SettingMenu& menu = window->mMenu;
    ASSERT_EQ(menu.getListNum(), photos ? 4 : 5);
    auto shown = [&](int row) {
        return std::string(
            static_cast<SettingValueItem*>(menu.getSettingItem(row))->mValueChanger->getShowValue());
    };
    auto steps = [&](int row, int key, int n) {
        std::vector<std::string> seen;
        for (int i = 0; i < n; ++i) {
            menu.getSettingItem(row)->handleEvent(key);
            seen.push_back(shown(row));
        }
        return seen;
    };
    EXPECT_EQ(shown(0), photos ? "Match Screen" : "Default Zoom");
    if (photos) {
        EXPECT_EQ(steps(0, KEY_RIGHT, 4),
                  std::vector<std::string>({"100%", "Last Choice", "Default Zoom", "Match Screen"}));
        EXPECT_EQ(steps(0, KEY_LEFT, 4),
                  std::vector<std::string>({"Default Zoom", "Last Choice", "100%", "Match Screen"}));
    } else {
        EXPECT_EQ(steps(0, KEY_RIGHT, 4),
                  std::vector<std::string>({"Match Screen", "100%", "Last Choice", "Default Zoom"}));
        EXPECT_EQ(steps(0, KEY_LEFT, 2), std::vector<std::string>({"Last Choice", "100%"}));
        EXPECT_EQ(gZoomMode, 2);
        gZoomMode = 0;
    }
    EXPECT_EQ(steps(1, KEY_RIGHT, 3), std::vector<std::string>({"Last Choice", "List Mode", "Grid Mode"}));
    EXPECT_EQ(steps(1, KEY_LEFT, 1), std::vector<std::string>({"List Mode"}));
    EXPECT_EQ(gListMode, LIST_MODE);
    EXPECT_EQ(steps(2, KEY_RIGHT, 2), std::vector<std::string>({"Closed", "Automatic"}));
    EXPECT_EQ(steps(2, KEY_LEFT, 1), std::vector<std::string>({"Closed"}));
    EXPECT_EQ(gShowMap, 1);
    // A value outside its list shows nothing and is not stepped.
    gZoomMode = 9;
    EXPECT_EQ(steps(0, KEY_RIGHT, 1), std::vector<std::string>({""}));
    EXPECT_EQ(gZoomMode, 9);
    gZoomMode = 0;

    // The switches.
    int bar = photos ? 3 : 4;
    menu.getSettingItem(bar)->handleEvent(KEY_RIGHT);
    EXPECT_FALSE(gShowInformationBar);
    if (!photos) {
        menu.getSettingItem(3)->handleEvent(KEY_A);
        EXPECT_FALSE(gShowZoomScale);
    }
    keepOver(window, std::string("glimlens_settings_") + GetParam().name);
    EXPECT_EQ(answer(window, {KEY_B}), STACK_CLOSE);
    gShowInformationBar = true;
    gShowZoomScale = true;
    gListMode = GRID_MODE;
    gShowMap = 0;
}

INSTANTIATE_TEST_SUITE_P(Profiles, SettingWindow, ::testing::ValuesIn(fixture::kProfiles),
                         fixture::profileName);

}  // namespace
