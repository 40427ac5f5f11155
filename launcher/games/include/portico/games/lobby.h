// The netplay lobby: the list of games other devices announce (window type
// 28, and the home window's Netplay tab), owned by its window.
//
// A hosting device broadcasts one JSON host message per datagram on UDP port
// 13588 (the text createHostFile writes to "/tmp/host_msg"). While the lobby
// is active its listener thread "hallmsgworker" queues each message with the
// datagram's source address and posts event 29; the window hands the event
// on, and the UI thread checks the queued messages and keeps one row per
// label. A row not heard of for more than 3000 ms goes at the next refresh.
// A row without a local picture has it fetched from the host (wget, on the
// lobby's own worker thread); only a picture that decodes is kept. Choosing
// a row launches the game as a netplay client of its host.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

#include <panora/action.h>
#include <panora/bgworker.h>
#include <panora/lrucache.h>
#include <panora/surface.h>
#include <panora/textmenu.h>

struct cJSON;
struct EmuItem;

namespace lobby {

inline constexpr int kPort = 13588;
// Datagrams are read into this many bytes; the text is at most one less.
inline constexpr int kDatagramBuffer = 1024;
// A row is dropped once it has not been heard of for longer than this.
inline constexpr int64_t kRowTimeoutMs = 3000;
// Messages waiting for the UI thread, and rows, at most; more are dropped
// (logged once until there is room again).
inline constexpr size_t kInboxLimit = 64;
inline constexpr size_t kRowLimit = 256;
// Pictures: the square rows show, the fallback image, the folder the
// pictures of the card are fetched into, and the largest body taken.
inline constexpr int kPictureSize = 90;
inline constexpr const char* kFallbackPicture = "skin/ic-game-580.png";
inline constexpr const char* kCardRoot = "/mnt/SDCARD/";
inline constexpr const char* kThumbsFolder = "/mnt/SDCARD/Thumbs/";
inline constexpr const char* kWgetLog = "/tmp/wget.logs";
inline constexpr off_t kPictureLimit = 2 * 1024 * 1024;
// wget's own connect and read time-out, in seconds; the whole fetch is
// stopped a little after it.
inline constexpr int kFetchTimeoutS = 10;

// The wall clock in milliseconds that stamps and ages the rows; tests put a
// stepped one in its place (null: the real one back).
using WallClock = int64_t (*)();
void setWallClock(WallClock clock);
int64_t wallClockMs();

// One checked host message.
struct HostMessage {
    std::string label;
    std::string iconpath;  // relative to the card
    std::string rompath;   // relative to the card
    std::string hostip;
    int gametype = 0;
    EmuItem* emu = nullptr;  // the installed emulator it names
};

// Whether path is relative and has no ".." component.
bool isCardRelative(const std::string& path);
// Whether the picture path names a PNG or JPEG file (by its extension, in
// any case): the only files fetched from a host.
bool isPictureName(const std::string& path);
// The message's members when it passes every check: the four strings and an
// integer "gametype" present, hostip a dotted-decimal IPv4 address equal to
// the datagram's source, both paths card-relative, and an installed
// emulator for the game type ("gamelabel" as a prefix of a configured
// emulator's label, gEmuList before gBestEmuList; types 5 to 14 from
// gBuiltInEmuList). False when the message is to be dropped.
bool readHostMessage(const cJSON* message, const in_addr& source, HostMessage* out);

}  // namespace lobby

// Starts file (looked up in PATH) with argv in a child process whose
// standard output and error go into a pipe and whose standard input comes
// from another, both closed at once on this side; every other descriptor is
// closed in the child. The child's id, or -1. A program that cannot be
// started ends the child with status 127.
pid_t fork_wrapper(const char* file, char* const argv[]);

// Joins the game of a row: the launch of its emulator as a netplay client of
// the host. 62 (the launcher leaves to run the command script), or the
// launch's failure.
class ClientGameAction : public Action {
public:
    ClientGameAction(EmuItem* emu, std::string label, std::string rompath, std::string imgpath,
                     std::string host, int gametype);
    int dowork(void* row) override;
    std::string imagePath() override { return mImgPath; }

    EmuItem* mEmu;  // not owned
    std::string mLabel;
    std::string mRomPath;
    std::string mImgPath;
    std::string mHost;
    int mGameType;
};

// Downloads one picture into its local path and hands it to the lobby's
// arrivals (decoded and scaled, not yet a texture: the UI thread makes that
// when the row is drawn). Posts event 25 when done, fetched or not.
class ItemIconWorker : public BGWorker {
public:
    ItemIconWorker(std::string url, std::string localPath, LRUCache* arrivals,
                   std::shared_ptr<std::atomic<bool>> cancelled, int width = lobby::kPictureSize,
                   int height = lobby::kPictureSize);
    void work() override;
    void notify() override;

    std::string mUrl;
    std::string mLocalPath;
    LRUCache* mArrivals;  // not owned; values are SDL_Surface*
    std::shared_ptr<std::atomic<bool>> mCancelled;
    int mWidth;
    int mHeight;
};

// One row: one announced game, under its label.
class HallGameItem : public TextMenuItemProvider {
public:
    HallGameItem(const lobby::HostMessage& message, int64_t heard);
    ~HallGameItem() override;
    HallGameItem(const HallGameItem&) = delete;
    HallGameItem& operator=(const HallGameItem&) = delete;

    Action* getAction() override { return mAction; }
    std::string getFileName() override { return ""; }
    std::string getPinyin() override { return ""; }
    std::string getOriginalPinyin() override { return ""; }
    std::string getLabel() override { return mLabel; }
    // The emulator's label, a blank and the host address.
    std::string getSubLabel() override;
    // The row's own picture, else the fetched one; null while there is none.
    KavlonSurface* getLabelIcon() override;
    SDL_Rect* getLabelIconDisplayRect() override { return nullptr; }
    bool isFavourite() override { return false; }
    std::string getThemePath() override { return mLocalPicture; }

    std::string mLabel;
    std::string mThumbUrl;      // "http://" + hostip + "/" + iconpath
    std::string mLocalPicture;  // the card root + iconpath
    std::string mLocalRom;      // the card root + rompath
    std::string mHost;
    EmuItem* mEmu;  // not owned, never null
    int mGameType;
    bool mOwnsSurface = false;
    KavlonSurface* mSurface = nullptr;
    LRUCache* mThumbCache = nullptr;  // not owned: the lobby's pictures
    LRUCache* mArrivals = nullptr;    // not owned: fetched, not yet made a texture
    ClientGameAction* mAction;        // owned
    int64_t mLastHeard;
};

class HallMenu : public TextMenuDrawer {
public:
    HallMenu();
    ~HallMenu() override;
    void* getItemByIndex(int index) override;
    int getListNum() override;
    // true starts the listener thread "hallmsgworker" when it is not
    // running; false asks it to stop.
    void activate(bool on) override;
    // 29: takes the received host messages into the list. -1 for every code.
    int onUnhandledEvent(int code) override;
    // Drops the entries older than 3000 ms.
    void refresh() override;
    void clearItemList() override;

    // Set while a listener should run; one flag for every lobby of the
    // process, so any lobby's activate(false) stops the listener.
    static std::atomic<bool> messagerun;

private:
    struct Queued {
        cJSON* message;
        in_addr source;
    };
    void message_thread();
    void takeMessage(const cJSON* message, const in_addr& source);

    std::vector<HallGameItem*> mRows;  // in order of arrival
    std::thread mListener;
    std::mutex mInboxLock;
    std::list<Queued> mInbox;
    bool mInboxFullLogged = false;  // under mInboxLock
    bool mRowsFullLogged = false;
    LRUCache mPictures;  // local picture path -> KavlonSurface*
    LRUCache mArrivals;  // local picture path -> SDL_Surface*, from the worker
    std::shared_ptr<std::atomic<bool>> mClosing;
    BGWorkThread* mDownloads;
};
