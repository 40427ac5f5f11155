// Lists drawn headless over the default skin: row backgrounds, row numbers,
// the counter, the search hit in its pieces (also through pinyin and the file
// name), cut labels, rows still loading, a theme change; one window kept as
// PNG.
#include "panora/textmenu.h"

#include <statora/keyshm.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headless.h"
#include "images.h"
#include "inkspan.h"
#include "listwindow.h"
#include "panora/hooks.h"
#include "panora/lang.h"
#include "panora/pinyin.h"
#include "panora/screen.h"
#include "panora/skin.h"
#include "panora/text.h"
#include "panora/window.h"
#include "skinfolder.h"
#include "skinscreen.h"
#include "testsupport/sandbox.h"

namespace {

using listwindow::SearchList;

constexpr Uint32 kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kYellow = 0xFFFFFF00;
constexpr Uint32 kBlack = 0xFF000000;

// Rows made when asked for: many of them, some still loading (null); it
// notes which rows it was asked for.
class LazyList : public TextMenuDrawer {
public:
    LazyList(int count, std::vector<int> loading = {})
        : TextMenuDrawer(nullptr, nullptr, 6, 0), mCount(count) {
        mLoading = std::move(loading);
    }
    void* getItemByIndex(int index) override {
        asked.push_back(index);
        if (index < 0 || index >= mCount || std::count(mLoading.begin(), mLoading.end(), index))
            return nullptr;
        auto& row = mRows[index];
        if (!row)
            row = std::make_unique<TextMenuItem>(label(index).c_str(), nullptr, nullptr, false);
        return static_cast<TextMenuItemProvider*>(row.get());
    }
    int getListNum() override { return mCount; }
    std::string label(int index) { return index == 0 ? getLangStr(STRING_LOADING_SMALL) : "game"; }
    std::vector<int> asked;

private:
    int mCount;
    std::vector<int> mLoading;
    std::map<int, std::unique_ptr<TextMenuItem>> mRows;
};

using ink::isHighlight;
using ink::isWhite;
using ink::Span;
using ink::spanOf;

// Whether two areas of the same size hold the same pixels.
bool sameArea(SDL_Surface* image, SDL_Rect a, SDL_Rect b) {
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (headless::pixelAt(image, a.x + x, a.y + y) != headless::pixelAt(image, b.x + x, b.y + y))
                return false;
        }
    }
    return true;
}

bool anyText(SDL_Surface* image, SDL_Rect area) {
    return !spanOf(image, area, isWhite).empty() || !spanOf(image, area, isHighlight).empty();
}

// A row whose transliteration the program made, as file rows have it.
TextMenuItem* addWithPinyin(SearchList& list, const std::string& label) {
    TextMenuItem* item = list.add(label);
    char* initials = GetPinyinInitials2(label.c_str());
    item->mPinyin = initials;
    free(initials);
    return item;
}

int textWidth(const char* text) {
    return DrawString(gListFontTxt, {0, 0, 0, 0}, text, gListColorTxt, 0, false, true);
}

class TextMenuTest : public skinscreen::SkinScreenTest {
protected:
    void SetUp() override {
        SkinScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        InitPinYinMap();
        clear();
    }
    void TearDown() override {
        gThemePath = savedTheme;
        gListNumOfStatBarOffsetY = 671;
        SkinScreenTest::TearDown();
    }
    // The frame after drawing list once on black.
    SDL_Surface* drawn(ListMenu& list) {
        clear();
        list.draw();
        return headless::readWindow();
    }
    // A solid image file for row backgrounds, under the program folder or a
    // theme folder.
    static void solidImage(const std::string& path, int w, int h, Uint32 colour) {
        images::savePng(images::solid(w, h, colour), path);
    }

    char* savedTheme = gThemePath;
};

TEST_F(TextMenuTest, HighlightPiecesFollowTheAlignment) {
    const SDL_Rect box = {100, 200, 800, 60};
    const SDL_Rect band = {0, 190, 1280, 90};
    const int wxx = textWidth("xx"), whole = textWidth("xxabcyy");
    struct Case {
        int align;
        int wantLeft;  // where the text starts
    } cases[] = {
        {0, box.x},
        {1, box.x + (box.w - whole) / 2},
        {2, box.x + box.w - whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        clear();
        drawListText(gListFontTxt, box, "xxabcyy", gListColorTxt, c.align, false, "abc", "xxabcyy", "", "");
        SDL_Surface* frame = headless::readWindow();
        Span white = spanOf(frame, band, isWhite), green = spanOf(frame, band, isHighlight);
        ASSERT_FALSE(green.empty());
        ASSERT_FALSE(white.empty());
        // xx before the hit, yy after it, all from where the whole text
        // starts, on one line.
        EXPECT_NEAR(white.minX, c.wantLeft, 4);
        EXPECT_NEAR(white.maxX, c.wantLeft + whole, 4);
        EXPECT_NEAR(green.minX, c.wantLeft + wxx, 4);
        EXPECT_LT(green.maxX, white.maxX - 5);
        EXPECT_NEAR(green.minY, white.minY, 8);
        SDL_FreeSurface(frame);
    }
    // No hit and no keyword: one plain text.
    for (const char* keyword : {"q", ""}) {
        clear();
        drawListText(gListFontTxt, box, "xxabcyy", gListColorTxt, 0, false, keyword, "xxabcyy", "", "");
        SDL_Surface* frame = headless::readWindow();
        EXPECT_TRUE(spanOf(frame, band, isHighlight).empty()) << keyword;
        EXPECT_NEAR(spanOf(frame, band, isWhite).maxX, box.x + whole, 4) << keyword;
        SDL_FreeSurface(frame);
    }
}

TEST_F(TextMenuTest, PinyinHitOnARowWithoutPinyinLandsOnItsCharacter) {
    SearchList list;
    list.setDrawNum(false);
    list.add("\xe4\xb8\xad\xe6\x96\x87\xe6\xad\x8c");  // U+4E2D U+6587 U+6B4C, "zwg"
    list.search("w");
    SDL_Surface* frame = drawn(list);
    Span green = spanOf(frame, {0, 80, 1280, 96}, isHighlight);
    ASSERT_FALSE(green.empty());
    int from = 30 + textWidth("\xe4\xb8\xad"), to = 30 + textWidth("\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_GE(green.minX, from - 2);
    EXPECT_LE(green.maxX, to + 2);
    headless::keepFrame(frame, "list_pinyin_hit");
    SDL_FreeSurface(frame);
}

TEST_F(TextMenuTest, HitInTheFileNameOnlyShowsTheFileName) {
    SearchList list;
    list.setDrawNum(false);
    TextMenuItem* item = list.add("Report");
    item->mFileName = "scan_2024.pdf";
    list.search("2024");
    SDL_Surface* frame = drawn(list);
    SDL_Rect row = {0, 80, 1280, 96};
    Span green = spanOf(frame, row, isHighlight), white = spanOf(frame, row, isWhite);
    ASSERT_FALSE(green.empty());
    EXPECT_NEAR(white.maxX, 30 + textWidth("Report(scan_2024.pdf)"), 4);
    EXPECT_NEAR(green.minX, 30 + textWidth("Report(scan_"), 4);
    EXPECT_LT(green.maxX, white.maxX - 10);
    SDL_FreeSurface(frame);

    // Found in the label: the file name stays away.
    list.search("port");
    frame = drawn(list);
    EXPECT_NEAR(spanOf(frame, row, isWhite).minX, 30, 4);
    EXPECT_LE(std::max(spanOf(frame, row, isWhite).maxX, spanOf(frame, row, isHighlight).maxX),
              30 + textWidth("Report") + 4);
    SDL_FreeSurface(frame);
}

TEST_F(TextMenuTest, CutLabelsKeepTheirHitsInsideWhatIsShown) {
    // 81 characters: far wider than the row; the last one ("q") is cut off.
    std::string label;
    for (int i = 0; i < 40; ++i) label += "\xe4\xb8\xad\xe6\x96\x87";
    label += "\xe5\x8e\xbb";  // U+53BB
    SearchList list;
    list.setDrawNum(false);
    ASSERT_EQ(addWithPinyin(list, label)->mPinyin.back(), 'q');
    SDL_Rect row = {0, 80, 1280, 96};

    list.search("q");
    SDL_Surface* frame = drawn(list);
    EXPECT_TRUE(spanOf(frame, row, isHighlight).empty());
    // Cut to the text box (x 30, 1220 wide), with its "...".
    Span white = spanOf(frame, row, isWhite);
    EXPECT_LE(white.maxX, 30 + 1220);
    EXPECT_GT(white.maxX, 30 + 1220 / 2);
    SDL_FreeSurface(frame);

    // A hit that lies just past the cut, where the label shows its "...",
    // is none: the transliteration is cut with the label.
    const std::string zhong = "\xe4\xb8\xad", wen = "\xe6\x96\x87";
    std::string probe;
    for (int i = 0; i < 80; ++i) probe += zhong;
    int kept = getTruncateLen(gListFontTxt, probe.c_str(), 0, 1220);
    ASSERT_GT(kept, 0);
    std::string justPast;
    for (int i = 0; i < kept; ++i) justPast += zhong;
    justPast += wen + zhong + zhong;
    SearchList cut;
    cut.setDrawNum(false);
    addWithPinyin(cut, justPast);
    cut.search("w");
    SDL_Surface* cutFrame = drawn(cut);
    EXPECT_TRUE(spanOf(cutFrame, row, isHighlight).empty());
    SDL_FreeSurface(cutFrame);

    // A hit in the part shown is highlighted where it is.
    list.search("wz");
    frame = drawn(list);
    Span green = spanOf(frame, row, isHighlight);
    ASSERT_FALSE(green.empty());
    EXPECT_NEAR(green.minX, 30 + textWidth("\xe4\xb8\xad"), 4);
    SDL_FreeSurface(frame);
}

TEST_F(TextMenuTest, RowNumbersStopAt9999AndOnlyVisibleRowsAreAsked) {
    LazyList list(20000);
    list.setDrawStatNum(false);
    list.restorePos(10002, -1, -1);
    SDL_Surface* frame = drawn(list);
    EXPECT_EQ(list.getFirst(), 9997);
    EXPECT_EQ(list.getLast(), 10002);
    for (int index : list.asked) {
        EXPECT_GE(index, 9997);
        EXPECT_LE(index, 10002);
    }
    // The number boxes (x 28, 60 wide) of rows 9999 to 10003 show the same
    // "9999"; row 9998's differs.
    auto numberBox = [&](int index) { return SDL_Rect{28, 80 + 96 * (index - list.getFirst()) + 5, 60, 91}; };
    EXPECT_TRUE(anyText(frame, numberBox(10000)));
    EXPECT_TRUE(sameArea(frame, numberBox(9998), numberBox(10001)));
    EXPECT_FALSE(sameArea(frame, numberBox(9997), numberBox(9998)));
    SDL_FreeSurface(frame);
}

TEST_F(TextMenuTest, RowsNotThereYetShowTheLoadingText) {
    // Row 0 is a row labelled with the loading text itself, row 1 is still
    // loading: both look the same.
    LazyList list(3, {1});
    list.setDrawNum(false);
    list.setDrawStatNum(false);
    list.restorePos(2, -1, -1);
    SDL_Surface* frame = drawn(list);
    SDL_Rect row0 = {0, 80, 1280, 96}, row1 = {0, 176, 1280, 96};
    EXPECT_TRUE(anyText(frame, row1));
    EXPECT_TRUE(sameArea(frame, row0, row1));
    SDL_FreeSurface(frame);
    // Choosing it asks nothing.
    list.restorePos(1, -1, -1);
    EXPECT_EQ(list.select(), -1);
    EXPECT_EQ(list.xselect(), -1);
}

TEST_F(TextMenuTest, CounterEndsAtTheRightOfTheStatusBar) {
    SearchList list;
    for (const char* label : {"one", "two", "three"}) list.add(label);
    const int fh = TTF_FontHeight(gStatFont);
    struct Case {
        int offsetY;
    } cases[] = {{671}, {679}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetY);
        gListNumOfStatBarOffsetY = c.offsetY;
        SDL_Surface* frame = drawn(list);
        Span counter = spanOf(frame, {640, 660, 640, 60}, isWhite);
        ASSERT_FALSE(counter.empty());
        EXPECT_LE(counter.maxX, 1256);
        EXPECT_GE(counter.maxX, 1246);
        EXPECT_GE(counter.minX, 1256 - 3 * fh);
        EXPECT_GE(counter.minY, c.offsetY);
        EXPECT_LE(counter.maxY, c.offsetY + fh);
        SDL_FreeSurface(frame);
    }
    // "1/3" and "3/3" end alike; "2/3" moves only the current number.
    gListNumOfStatBarOffsetY = 671;
    list.restorePos(2, -1, -1);
    SDL_Surface* frame = drawn(list);
    EXPECT_LE(spanOf(frame, {640, 660, 640, 60}, isWhite).maxX, 1256);
    SDL_FreeSurface(frame);

    // An empty list draws nothing at all.
    SearchList empty;
    frame = drawn(empty);
    EXPECT_FALSE(anyText(frame, {0, 0, 1280, 720}));
    SDL_FreeSurface(frame);
}

TEST_F(TextMenuTest, RowBackgroundsMarkTheFocusedRow) {
    // 600 x 80 images in 96-pixel rows: centred, 8 pixels down. (Made-up
    // images stay out of "skin/": it is the generated skin itself, shared
    // by every test process.)
    solidImage(folder->path() + "/own/test-f.png", 600, 80, kRed);
    solidImage(folder->path() + "/own/test-n.png", 600, 80, kBlue);
    auto colours = [&](ListMenu& list, int x) {
        SDL_Surface* frame = drawn(list);
        std::vector<Uint32> found;
        for (int row = 0; row < 3; ++row) found.push_back(headless::pixelAt(frame, x, 80 + 96 * row + 40));
        Uint32 above = headless::pixelAt(frame, x, 80 + 96 + 4);
        SDL_FreeSurface(frame);
        found.push_back(above);
        return found;
    };
    SearchList list("own/test-f.png", "own/test-n.png");
    list.setDrawNum(false);
    for (const char* label : {"", "", ""}) list.add(label);
    list.restorePos(1, -1, -1);
    EXPECT_EQ(colours(list, 15), (std::vector<Uint32>{kBlue, kRed, kBlue, kBlack}));
    EXPECT_EQ(colours(list, 5), (std::vector<Uint32>{kBlack, kBlack, kBlack, kBlack}));  // x offset 10
    EXPECT_EQ(colours(list, 609), (std::vector<Uint32>{kBlue, kRed, kBlue, kBlack}));
    EXPECT_EQ(colours(list, 611), (std::vector<Uint32>{kBlack, kBlack, kBlack, kBlack}));
    list.setXOffset(20);
    EXPECT_EQ(colours(list, 15), (std::vector<Uint32>{kBlack, kBlack, kBlack, kBlack}));
    list.setXOffset(10);
    list.setFocus(false);
    EXPECT_EQ(colours(list, 15), (std::vector<Uint32>{kBlue, kBlue, kBlue, kBlack}));
    list.setFocus(true);
    list.ignoreSelBG(true);
    EXPECT_EQ(colours(list, 15), (std::vector<Uint32>{kBlue, kBlack, kBlue, kBlack}));
}

TEST_F(TextMenuTest, ThemeChangeReloadsTheBackgroundsItWasBuiltWith) {
    solidImage(folder->path() + "/own/test-f.png", 600, 96, kRed);
    solidImage(folder->path() + "/own/test-n.png", 600, 96, kBlue);
    solidImage("/tmp/panora-theme2/own/test-f.png", 600, 96, kGreen);
    solidImage("/tmp/panora-theme2/own/test-n.png", 600, 96, kYellow);
    // The names of the toolkit's own rows, in the new theme, must not be
    // what a list built with others shows.
    solidImage("/tmp/panora-theme2/skin/bg-list-f.png", 600, 96, kBlack);
    solidImage("/tmp/panora-theme2/skin/bg-list-n.png", 600, 96, kBlack);
    static char theme1[] = "./", theme2[] = "/tmp/panora-theme2/";
    gThemePath = theme1;
    SearchList list("own/test-f.png", "own/test-n.png");
    SearchList focusOnly("own/test-f.png", nullptr);
    for (SearchList* l : {&list, &focusOnly}) {
        l->setDrawNum(false);
        l->add("");
        l->add("");
    }
    auto rowColours = [&](SearchList& l) {
        l.refresh();
        SDL_Surface* frame = drawn(l);
        std::vector<Uint32> found = {headless::pixelAt(frame, 15, 120), headless::pixelAt(frame, 15, 216)};
        SDL_FreeSurface(frame);
        return found;
    };
    EXPECT_EQ(rowColours(list), (std::vector<Uint32>{kRed, kBlue}));
    gThemePath = theme2;
    EXPECT_EQ(rowColours(list), (std::vector<Uint32>{kGreen, kYellow}));
    // A background the list was built without stays away.
    EXPECT_EQ(rowColours(focusOnly), (std::vector<Uint32>{kGreen, kBlack}));
    gThemePath = theme1;
    EXPECT_EQ(rowColours(list), (std::vector<Uint32>{kRed, kBlue}));
}

TEST_F(TextMenuTest, NoThemeFolderLoadsFromTheProgramsOwn) {
    solidImage(folder->path() + "/own/test-n.png", 600, 96, kBlue);
    gThemePath = nullptr;
    SearchList list(nullptr, "own/test-n.png");
    list.setDrawNum(false);
    list.add("");
    list.add("");
    list.refresh();
    SDL_Surface* frame = drawn(list);
    EXPECT_EQ(headless::pixelAt(frame, 15, 216), kBlue);
    SDL_FreeSurface(frame);
}

TEST_F(TextMenuTest, AListWindowInTheDefaultSkin) {
    listwindow::ListWindow window("skin/bg-list-long-a.png", "skin/bg-list-long-n.png");
    const char* labels[] = {
        "Adventure Island",
        "\xe4\xb8\xad\xe6\x96\x87\xe6\xb8\xb8\xe6\x88\x8f",  // U+4E2D U+6587 U+6E38 U+620F
        "Bomb Squad",
        "Castle of Shadows and the Very Long Name That Does Not Fit Into Its Row At All, Not Even Close",
        "Dragon Quest",
        "Zelda Adventures",
        "Space Harrier",
    };
    for (const char* label : labels) window.list.add(label);
    auto* withFile = new TextMenuItem("Scanned page", nullptr, nullptr, false);
    withFile->mFileName = "scan_adv.pdf";
    window.list.insertItemSorted(withFile, [](void*, void* row) {
        return static_cast<TextMenuItem*>(row)->mLabel == "Dragon Quest" ? 0 : 1;
    });
    window.list.restorePos(1, -1, -1);
    window.list.search("adv");
    clear();
    window.refresh();
    window.draw();
    SDL_Surface* frame = headless::readWindow();
    EXPECT_FALSE(spanOf(frame, {0, 80, 1280, 580}, isHighlight).empty());
    headless::keepFrame(frame, "list_window");
    SDL_FreeSurface(frame);
}

}  // namespace
