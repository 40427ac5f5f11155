// Thumbnails and full pictures, made on the toolkit's background worker and
// kept in LRU caches by path: the worker only decodes, scales and fills the
// pixel-surface caches; the UI thread turns a cached surface into a texture
// when it draws (promoteTexture) and asks for what is missing
// (retrieveSurface). A path is in gBGWorkingList from the moment a job for
// it is queued until that job has finished or was dropped, so it is never
// queued twice.
#ifndef MEDIAVIEW_THUMBS_H
#define MEDIAVIEW_THUMBS_H

#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "mediaview/profile.h"
#include "panora/bgworker.h"
#include "panora/lrucache.h"
#include "panora/surface.h"

// Textures (KavlonSurface*) and pixel surfaces (SDL_Surface*) by path.
extern LRUCache gPhotoListThumbCache;         // list-row icons, 20
extern LRUCache gPhotoListThumbSurfaceCache;  // 20
extern LRUCache gPhotoThumbCache;             // grid thumbnails, 80
extern LRUCache gPhotoThumbSurfaceCache;      // 80
extern LRUCache gPhotoCache;                  // full pictures, 3
extern LRUCache gPhotoSurfaceCache;           // 3

extern std::unordered_set<std::string> gBGWorkingList;
extern std::mutex gBGWorkingListMutex;

// The thumbnail worker (queue limit 100), made at start-up.
extern BGWorkThread* gBGWorker;

// Once on the UI thread after the screen opened: the texture caches empty
// when the screen closes, and the renderer's largest texture side is noted.
void initMediaCaches();
// The largest side a full picture keeps (the renderer's limit, 4096 when it
// names none).
int textureLimit();
void setTextureLimit(int side);
// The most pixels a picture may declare to be decoded at all.
inline constexpr long long kPicturePixelBudget = 8192LL * 8192LL;

// The size of a thumbnail of a w x h source. The fixed side follows sides;
// a side that would exceed 8 times the larger fixed side is held there with
// the aspect kept (a side never falls below 1). 0 x 0 for an empty source.
SDL_Point thumbSize(int w, int h, ThumbSides sides);
// A new ARGB8888 w x h surface (create_surface) with the whole source scaled
// into it, pixels copied as they are (no blending); null when it cannot be
// made. Any thread.
SDL_Surface* scaledCopy(SDL_Surface* source, int w, int h);
// The source as it is when it fits the texture limit, else a new copy scaled
// down into it (the source then freed); null when the copy cannot be made.
SDL_Surface* fitTextureLimit(SDL_Surface* source);

// A new surface for what cannot be decoded: the profile's broken image from
// the working folder, else a blank 16 x 16 ARGB8888 surface.
SDL_Surface* getErrSurface();

// UI thread: asks for path's thumbnails unless a job for it is queued or
// running (a job reading its database row when it has one, else one
// decoding the file). Returns at once.
void retrieveSurface(std::string& path);

// Empties the six caches and the in-work set; only while no job is queued or
// running (a fresh start of the caches, as between benchmark rounds).
void resetMediaCaches();

// Whether key is in the in-work set; marks it (true when it was not there).
bool isInWork(const std::string& key);
bool markInWork(const std::string& key);

// UI thread: the texture of key: from textures (made most recent), else
// made from the surface taken out of surfaces (the surface is then freed and
// the texture kept in textures); null when there is none yet.
KavlonSurface* promoteTexture(LRUCache& textures, LRUCache& surfaces, const std::string& key);

// A reference of the caller's own on the surface of key in a surface cache,
// so that the UI thread taking it out and freeing it leaves it whole; null
// when absent. Given back with releaseHeld.
SDL_Surface* holdSurface(LRUCache& surfaces, const std::string& key);
void releaseHeld(SDL_Surface* surface);

// A job for one key of the in-work set: notify() wakes the UI thread (user
// event 25); the key leaves the set when the job has done its work, or when
// the job is deleted without running (the queue dropped it).
class MediaJob : public BGWorker {
public:
    ~MediaJob() override;
    void notify() override;
    const std::string& key() const { return mPath; }

protected:
    explicit MediaJob(std::string key);
    // The work is done: the key leaves the set.
    void finish();
    std::string mPath;

private:
    bool mFinished = false;
};

// Makes a file's icons from its database row; a row that is missing or
// unusable is deleted and the file decoded instead.
class LoadDBWorker : public MediaJob {
public:
    explicit LoadDBWorker(std::string path) : MediaJob(std::move(path)) {}
    void work() override;
};

// An open document as its page jobs see it. The view that opened it and
// each page job queued for it hold it (PageDocumentRef); the last holder
// releases it, so closing never waits for the worker. Once closed its jobs
// render nothing, and its page keys are its own: a page that finishes late
// never lands under a key of the next document.
class PageDocument {
public:
    virtual ~PageDocument() = default;
    // The key of page in the full-picture caches.
    virtual std::string pageKey(int page) const = 0;
    // Page rendered: a new surface, or null when it cannot be. Worker thread.
    virtual SDL_Surface* renderPage(int page) = 0;

    bool closed() const { return mClosed.load(std::memory_order_acquire); }
    // The view is done with it: jobs not yet at work render nothing.
    void markClosed() { mClosed.store(true, std::memory_order_release); }

private:
    std::atomic<bool> mClosed{false};
};
using PageDocumentRef = std::shared_ptr<PageDocument>;

// A thumbnail job decodes a file and makes its thumbnails, storing the grid
// thumbnail in the database; the decoded source stays in the full-picture
// cache when the profile keeps it. A page job renders one page of an open
// document into the full-picture surface cache under its page key, unless
// that key is cached already or the document was closed.
class LoadSurfaceWorker : public MediaJob {
public:
    enum class Kind { Thumbnail, Page };
    // A thumbnail job for a file.
    explicit LoadSurfaceWorker(std::string path) : MediaJob(std::move(path)), mKind(Kind::Thumbnail) {}
    // A page job: it holds document until it has finished or was dropped.
    LoadSurfaceWorker(PageDocumentRef document, int page);
    void work() override;
    Kind kind() const { return mKind; }

    PageDocumentRef mDoc;
    int mPageIndex = 0;

private:
    void renderPage();
    Kind mKind;
};

// UI thread: asks for page of document unless a job for its key is queued
// or running; true when a job was queued. Returns at once.
bool retrievePage(const PageDocumentRef& document, int page);

// The decoding job's steps, for jobs of the program's own: the thumbnails
// of path made from source (grid thumbnail stored in the database and cached,
// list icon cached). False when no grid thumbnail could be made.
bool storeThumbnails(std::string& path, SDL_Surface* source);

#endif
