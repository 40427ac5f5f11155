// The netplay lobby: its listener, the checks of a host message, its rows,
// their ageing and the picture downloads.
#include "portico/games/lobby.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>
#include <cjson/cJSON.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include <panora/devstatus.h>
#include <statora/logger.h>

#include "portico/events.h"
#include "portico/games/catalogue.h"
#include "portico/games/launch.h"
#include "portico/showconf.h"

std::atomic<bool> HallMenu::messagerun{false};

namespace {

// The row backgrounds of the lobby, and its rows a page.
constexpr const char* kFocusedRow = "skin/list-item-2line-long-bg-f.png";
constexpr const char* kNormalRow = "skin/list-item-2line-long-bg-n.png";
constexpr int kRowsPerPage = 5;
constexpr int kPictureCacheSize = 100;
constexpr int kDownloadQueue = 10;
constexpr int kGameTypeOfEmulator = 23;
constexpr int kWifiCompleted = 4;

std::atomic<lobby::WallClock> sClock{nullptr};

// The launcher's family of lists, except that a theme change reloads the
// lobby's own two-line backgrounds rather than the family's.
const ListFamily& lobbyFamily() {
    static const ListFamily family = [] {
        ListFamily f = listFamily();
        f.reloadFocusBg = nullptr;
        f.reloadNormalBg = nullptr;
        return f;
    }();
    return family;
}

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void freeImage(void* image) {
    SDL_FreeSurface(static_cast<SDL_Surface*>(image));
}

bool endsWithNoCase(const std::string& text, const char* end) {
    const size_t n = strlen(end);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

// A string member, "" for none; false when absent or not a string.
bool stringMember(const cJSON* message, const char* key, std::string* out) {
    const cJSON* item = cJSON_GetObjectItem(message, key);
    if (!cJSON_IsString(item) || !item->valuestring)
        return false;
    *out = item->valuestring;
    return true;
}

EmuItem* emulatorByPrefix(std::vector<EmuItem>& list, const std::string& prefix) {
    for (EmuItem& emu : list)
        if (emu.label.compare(0, prefix.size(), prefix) == 0)
            return &emu;
    return nullptr;
}

// Creates every missing folder of path (absolute).
void makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

// The picture decoded and scaled to w x h as a new ARGB8888 image, or null
// when the file is not a picture. Any thread: no texture is made.
SDL_Surface* decodeScaled(const char* path, int w, int h) {
    SDL_Surface* image = IMG_Load(path);
    if (!image)
        return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(image);
    if (!argb)
        return nullptr;
    SDL_Surface* scaled = create_surface(w, h);
    if (scaled && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) != 0) {
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    SDL_FreeSurface(argb);
    return scaled;
}

// Moves from to to unless a file is there already; false (from left in
// place) when it is, or when the move fails.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1 /* RENAME_NOREPLACE */) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without the exclusive form: a hard link, else a plain
    // rename after looking.
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    struct stat info;
    if (lstat(to.c_str(), &info) == 0)
        return false;
    return rename(from.c_str(), to.c_str()) == 0;
}

off_t fileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

int64_t monotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void writeAll(int fd, const char* text) {
    ssize_t n = write(fd, text, strlen(text));
    (void)n;
}

}  // namespace

namespace lobby {

void setWallClock(WallClock clock) {
    sClock.store(clock);
}

int64_t wallClockMs() {
    WallClock clock = sClock.load();
    return clock ? clock() : systemms();
}

bool isCardRelative(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

bool isPictureName(const std::string& path) {
    return endsWithNoCase(path, ".png") || endsWithNoCase(path, ".jpg");
}

bool readHostMessage(const cJSON* message, const in_addr& source, HostMessage* out) {
    HostMessage m;
    const cJSON* type = cJSON_GetObjectItem(message, "gametype");
    if (!cJSON_IsNumber(type))
        return false;
    m.gametype = type->valueint;
    if (!stringMember(message, "label", &m.label) || !stringMember(message, "iconpath", &m.iconpath) ||
        !stringMember(message, "rompath", &m.rompath) || !stringMember(message, "hostip", &m.hostip))
        return false;
    in_addr host;
    if (inet_pton(AF_INET, m.hostip.c_str(), &host) != 1 || host.s_addr != source.s_addr)
        return false;
    if (!isCardRelative(m.iconpath) || !isCardRelative(m.rompath))
        return false;
    std::string gamelabel;
    const bool hasGamelabel = stringMember(message, "gamelabel", &gamelabel);
    if (m.gametype == kGameTypeOfEmulator) {
        if (hasGamelabel) {
            m.emu = emulatorByPrefix(gEmuList, gamelabel);
            if (!m.emu)
                m.emu = emulatorByPrefix(gBestEmuList, gamelabel);
        }
    } else if (m.gametype >= 5 && m.gametype <= 14 &&
               static_cast<size_t>(m.gametype - 5) < gBuiltInEmuList.size()) {
        m.emu = &gBuiltInEmuList[static_cast<size_t>(m.gametype - 5)];
    }
    if (!m.emu)
        return false;
    tprintf("emuitem is %p,  gametypeval = %d, gamelabelstr = %s\n", static_cast<void*>(m.emu), m.gametype,
            hasGamelabel ? gamelabel.c_str() : "(null)");
    *out = std::move(m);
    return true;
}

}  // namespace lobby

pid_t fork_wrapper(const char* file, char* const argv[]) {
    int out[2], in[2];
    if (pipe(out) != 0) {
        perror("pipe error");
        return -1;
    }
    if (pipe(in) != 0) {
        perror("pipe wr error");
        close(out[0]);
        close(out[1]);
        return -1;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork error");
        for (int fd : {out[0], out[1], in[0], in[1]}) close(fd);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        if (dup2(out[1], STDOUT_FILENO) < 0 || dup2(out[1], STDERR_FILENO) < 0 ||
            dup2(in[0], STDIN_FILENO) < 0)
            writeAll(STDERR_FILENO, "dup2 error\n");
        // Every other descriptor, whatever its number.
        if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
            const long max = sysconf(_SC_OPEN_MAX);
            for (long fd = 3; fd < (max > 0 ? max : 65536); ++fd) close(static_cast<int>(fd));
        }
        execvp(file, argv);
        _exit(127);
    }
    for (int fd : {out[0], out[1], in[0], in[1]}) close(fd);
    return pid;
}

ClientGameAction::ClientGameAction(EmuItem* emu, std::string label, std::string rompath, std::string imgpath,
                                   std::string host, int gametype)
    : Action(gametype),
      mEmu(emu),
      mLabel(std::move(label)),
      mRomPath(std::move(rompath)),
      mImgPath(std::move(imgpath)),
      mHost(std::move(host)),
      mGameType(gametype) {}

int ClientGameAction::dowork(void*) {
    if (mGameType == kGameTypeOfEmulator)
        return emu_loadrom_internal(mLabel.c_str(), mEmu, mRomPath.c_str(), mImgPath.c_str(),
                                    kGameTypeOfEmulator, mHost.c_str(), -1);
    return defemu_loadrom_internal(mLabel.c_str(), mRomPath.c_str(), mImgPath.c_str(), mGameType,
                                   mHost.c_str(), mEmu ? mEmu->background : "", mEmu ? mEmu->themecolor : "",
                                   mEmu ? mEmu->effectsh : "");
}

ItemIconWorker::ItemIconWorker(std::string url, std::string localPath, LRUCache* arrivals,
                               std::shared_ptr<std::atomic<bool>> cancelled, int width, int height)
    : mUrl(std::move(url)),
      mLocalPath(std::move(localPath)),
      mArrivals(arrivals),
      mCancelled(std::move(cancelled)),
      mWidth(width),
      mHeight(height) {}

void ItemIconWorker::work() {
    const size_t slash = mLocalPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == mLocalPath.size())
        return;
    const std::string dir = mLocalPath.substr(0, slash);
    struct stat info;
    if (stat(lobby::kThumbsFolder, &info) != 0)
        mkdir(lobby::kThumbsFolder, 0777);
    makeFolders(dir);

    // Fetched beside its place under a hidden name of its own, so that a
    // half-fetched or refused body is never taken for the picture.
    std::string temp = dir + "/." + mLocalPath.substr(slash + 1) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        tprintf("download %s: cannot create %s: %s\n", mUrl.c_str(), temp.c_str(), strerror(errno));
        return;
    }
    close(fd);

    const std::string tries = "1", timeout = std::to_string(lobby::kFetchTimeoutS);
    std::vector<std::string> words = {
        "wget", "-o", lobby::kWgetLog, "-t", tries, "-T", timeout, "--max-redirect=0", "-O", temp, mUrl};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    bool fetched = false;
    const pid_t pid = fork_wrapper("wget", argv.data());
    if (pid > 0) {
        // wget has no limit of its own on one body: it is watched and
        // stopped once the body grows too big, takes too long, or the lobby
        // closes.
        const int64_t deadline = monotonicMs() + (lobby::kFetchTimeoutS * 2 + 5) * 1000;
        int status = 0;
        bool stopped = false;
        for (;;) {
            const pid_t ended = waitpid(pid, &status, WNOHANG);
            if (ended == pid)
                break;
            if (ended < 0 && errno != EINTR) {
                status = -1;
                break;
            }
            if (fileSize(temp) > lobby::kPictureLimit || (mCancelled && mCancelled->load()) ||
                monotonicMs() > deadline) {
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                stopped = true;
                break;
            }
            usleep(5000);
        }
        const off_t size = fileSize(temp);
        fetched = !stopped && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && size > 0 &&
                  size <= lobby::kPictureLimit;
        if (stopped)
            tprintf("download %s stopped\n", mUrl.c_str());
    }
    unlink(lobby::kWgetLog);
    tprintf("download %s to %s\n", mUrl.c_str(), dir.c_str());

    SDL_Surface* picture = fetched ? decodeScaled(temp.c_str(), mWidth, mHeight) : nullptr;
    if (picture && !renameNoReplace(temp, mLocalPath)) {
        // A picture came to the place meanwhile: that one stays, and is shown.
        SDL_FreeSurface(picture);
        picture = decodeScaled(mLocalPath.c_str(), mWidth, mHeight);
    }
    unlink(temp.c_str());
    if (!picture) {
        tprintf("download %s: no picture kept\n", mUrl.c_str());
        return;
    }
    if (mArrivals)
        mArrivals->put(mLocalPath, picture);
    else
        SDL_FreeSurface(picture);
}

void ItemIconWorker::notify() {
    portico::postEvent(portico::EVENT_REFRESH);
}

HallGameItem::HallGameItem(const lobby::HostMessage& message, int64_t heard)
    : mLabel(message.label),
      mThumbUrl("http://" + message.hostip + "/" + message.iconpath),
      mLocalPicture(lobby::kCardRoot + message.iconpath),
      mLocalRom(lobby::kCardRoot + message.rompath),
      mHost(message.hostip),
      mEmu(message.emu),
      mGameType(message.gametype),
      mAction(new ClientGameAction(message.emu, message.label, mLocalRom, mLocalPicture, message.hostip,
                                   message.gametype)),
      mLastHeard(heard) {}

HallGameItem::~HallGameItem() {
    delete mAction;
    if (mOwnsSurface)
        delete mSurface;
}

std::string HallGameItem::getSubLabel() {
    return (mEmu ? mEmu->label : std::string()) + " " + mHost;
}

KavlonSurface* HallGameItem::getLabelIcon() {
    if (mOwnsSurface)
        return mSurface;
    if (!mThumbCache)
        return nullptr;
    if (auto* picture = static_cast<KavlonSurface*>(mThumbCache->get(mLocalPicture)))
        return picture;
    // A fetched picture becomes a texture here, on the UI thread.
    auto* image = mArrivals ? static_cast<SDL_Surface*>(mArrivals->pop(mLocalPicture)) : nullptr;
    KavlonSurface* picture = image ? surfaceFromImage(image) : nullptr;
    if (picture)
        mThumbCache->put(mLocalPicture, picture);
    return picture;
}

HallMenu::HallMenu()
    : TextMenuDrawer(kFocusedRow, kNormalRow, kRowsPerPage, 0, lobbyFamily()),
      mPictures(release_surface, kPictureCacheSize),
      mArrivals(freeImage, kPictureCacheSize),
      mClosing(std::make_shared<std::atomic<bool>>(false)),
      mDownloads(new BGWorkThread(kDownloadQueue)) {
    // The rows show their pictures, not numbers.
    setDrawNum(false);
    messagerun.store(false, std::memory_order_release);
}

HallMenu::~HallMenu() {
    messagerun.store(false, std::memory_order_release);
    if (mListener.joinable())
        mListener.join();
    for (Queued& queued : mInbox) cJSON_Delete(queued.message);
    mInbox.clear();
    clearItemList();
    tprintf("~HallMenu\n");
    // A fetch under way is stopped rather than waited for.
    mClosing->store(true);
    delete mDownloads;
    mPictures.clear();
    mArrivals.clear();
}

void* HallMenu::getItemByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(mRows.size()))
        return nullptr;
    return static_cast<TextMenuItemProvider*>(mRows[static_cast<size_t>(index)]);
}

int HallMenu::getListNum() {
    return static_cast<int>(mRows.size());
}

void HallMenu::clearItemList() {
    for (HallGameItem* row : mRows) delete row;
    mRows.clear();
}

void HallMenu::activate(bool on) {
    if (!on) {
        messagerun.store(false, std::memory_order_release);
        tprintf("HallMenu activate %d, messagerun %d, stop message thread\n", on, 0);
        return;
    }
    const bool running = messagerun.load(std::memory_order_acquire);
    tprintf("HallMenu activate %d, messagerun %d, start message thread\n", on, running ? 1 : 0);
    if (running)
        return;
    if (mListener.joinable())
        mListener.join();
    messagerun.store(true, std::memory_order_release);
    mListener = std::thread(&HallMenu::message_thread, this);
}

void HallMenu::message_thread() {
    pthread_setname_np(pthread_self(), "hallmsgworker");
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        perror("socket creation failed");
        return;
    }
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)
        tprintf("set socket to broadcast mode fail\n");
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(lobby::kPort);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        perror("bind failed");
        close(fd);
        return;
    }

    char buffer[lobby::kDatagramBuffer];
    for (;;) {
        const int wifi = readWifiStatus().state;
        if (wifi != kWifiCompleted && check_process_exist("hostapd", 0) < 0) {
            messagerun.store(false, std::memory_order_release);
            tprintf("wifi is not connected (stat=%d), quit message thread\n", wifi);
            break;
        }
        pollfd waiting = {fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, 100);
        if (!messagerun.load(std::memory_order_acquire))
            break;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            tprintf("poll %d, returned %d\n", 1, ready);
            break;
        }
        if (ready == 0 || !(waiting.revents & POLLIN))
            continue;
        sockaddr_in from = {};
        socklen_t fromSize = sizeof from;
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (n <= 0)
            continue;
        if (n >= lobby::kDatagramBuffer)
            n = lobby::kDatagramBuffer - 1;
        buffer[n] = '\0';
        cJSON* message = cJSON_Parse(buffer);
        tprintf("new message %s %p\n", buffer, static_cast<void*>(message));
        if (!message)
            continue;
        {
            std::lock_guard<std::mutex> lock(mInboxLock);
            if (mInbox.size() >= lobby::kInboxLimit) {
                if (!mInboxFullLogged)
                    tprintf("lobby: %zu messages waiting, later ones dropped\n", mInbox.size());
                mInboxFullLogged = true;
                cJSON_Delete(message);
                continue;
            }
            mInboxFullLogged = false;
            mInbox.push_back({message, from.sin_addr});
        }
        portico::postEvent(portico::EVENT_NEW_MESSAGE, "onNewMessage Failed to push SDL event\n");
    }
    close(fd);
    tprintf("hall message worker end\n");
}

int HallMenu::onUnhandledEvent(int code) {
    if (code != portico::EVENT_NEW_MESSAGE)
        return -1;
    std::list<Queued> taken;
    {
        std::lock_guard<std::mutex> lock(mInboxLock);
        taken.swap(mInbox);
    }
    for (Queued& queued : taken) {
        takeMessage(queued.message, queued.source);
        cJSON_Delete(queued.message);
    }
    return -1;
}

void HallMenu::takeMessage(const cJSON* message, const in_addr& source) {
    lobby::HostMessage checked;
    if (!lobby::readHostMessage(message, source, &checked))
        return;
    const int64_t now = lobby::wallClockMs();
    for (HallGameItem* row : mRows) {
        if (row->mLabel == checked.label) {
            tprintf("update item %s %lld->%lld\n", row->mLabel.c_str(),
                    static_cast<long long>(row->mLastHeard), static_cast<long long>(now));
            row->mLastHeard = now;
            return;
        }
    }
    if (mRows.size() >= lobby::kRowLimit) {
        if (!mRowsFullLogged)
            tprintf("lobby: %zu games listed, more dropped\n", mRows.size());
        mRowsFullLogged = true;
        return;
    }
    mRowsFullLogged = false;

    auto* row = new HallGameItem(checked, now);
    const bool local = isFile(row->mLocalPicture);
    if (local) {
        row->mSurface = LoadKavlonSurfaceSpecSized(row->mLocalPicture.c_str(), lobby::kPictureSize,
                                                   lobby::kPictureSize, lobby::kFallbackPicture, false);
        row->mOwnsSurface = row->mSurface != nullptr;
    } else if (lobby::isPictureName(checked.iconpath)) {
        mDownloads->addWorker(new ItemIconWorker(row->mThumbUrl, row->mLocalPicture, &mArrivals, mClosing));
    }
    row->mThumbCache = &mPictures;
    row->mArrivals = &mArrivals;
    mRows.push_back(row);

    const int count = getListNum();
    const int first = getFirst();
    const int last = std::min(count - 1, first + kRowsPerPage - 1);
    restorePos(getCurrentPos(), first, last);
    tprintf("currentpos=%d, pagestart=%d, endpos=%d\n", getCurrentPos(), first, last);
}

void HallMenu::refresh() {
    TextMenuDrawer::refresh();
    const int64_t now = lobby::wallClockMs();
    for (auto it = mRows.begin(); it != mRows.end();) {
        HallGameItem* row = *it;
        // Unsigned: a stamp in the future (the clock set back) is old too.
        if (static_cast<uint64_t>(now - row->mLastHeard) > static_cast<uint64_t>(lobby::kRowTimeoutMs)) {
            tprintf("%s timeout(now=%lld, timestamp=%lld), removed it\n", row->mLabel.c_str(),
                    static_cast<long long>(now), static_cast<long long>(row->mLastHeard));
            delete row;
            it = mRows.erase(it);
        } else {
            ++it;
        }
    }
    // The cursor stays on a row when the rows below it went.
    if (mCursor >= getListNum())
        mCursor = std::max(0, getListNum() - 1);
}
