#include "mediaview/thumbs.h"

#include <SDL2/SDL_image.h>
#include <statora/logger.h>

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "mediaview/thumbdb.h"
#include "panora/input.h"
#include "panora/screen.h"

namespace {

// Pixel surfaces of the caches may be referenced by the worker while the UI
// thread takes them out (holdSurface): every reference is given back with an
// atomic count, and the last one frees the surface.
void releasePixels(void* value) {
    auto* surface = static_cast<SDL_Surface*>(value);
    if (!surface)
        return;
    if (__atomic_sub_fetch(&surface->refcount, 1, __ATOMIC_ACQ_REL) > 0)
        return;
    surface->refcount = 1;  // SDL_FreeSurface takes the last reference
    SDL_FreeSurface(surface);
}

// Taking a reference and taking a surface out of its cache exclude each
// other, so a reference is only ever taken on a surface still cached.
std::mutex sHoldLock;

int sTextureLimit = 0;
constexpr int kDefaultTextureLimit = 4096;

void clearTextureCaches(void*) {
    gPhotoListThumbCache.clear();
    gPhotoThumbCache.clear();
    gPhotoCache.clear();
}

// After each job the worker offers the processor to the UI thread, which
// may be waiting for it to draw the job's result; nothing is lost when no
// other thread wants it (a fixed pause would cost every job its length).
void yieldToUiThread() {
    sched_yield();
}

// The side beyond which a thumbnail side is held.
int sideCap(ThumbSides sides) {
    return 8 * std::max(sides.landscapeHeight, sides.portraitWidth);
}

// A database row that can stand for a grid thumbnail.
bool usableRow(int size, int width, int height) {
    int cap = sideCap(mediaProfile().gridThumb);
    return width > 0 && height > 0 && width <= cap && height <= cap &&
           static_cast<int64_t>(width) * height * 4 == size;
}

// Decodes path and makes its thumbnails; the decoded source goes into the
// full-picture cache when the profile keeps it.
void decodeAndStore(std::string& path) {
    const MediaProfile& profile = mediaProfile();
    SDL_Surface* held = profile.keepDecoded ? holdSurface(gPhotoSurfaceCache, path) : nullptr;
    SDL_Surface* source = held;
    if (!source) {
        source = profile.decode(path);
        if (!source)
            source = getErrSurface();
    }
    if (!source)
        return;
    if (!storeThumbnails(path, source)) {
        // No thumbnail can be made of it: the broken picture's stands in,
        // so it is not decoded again at every draw.
        if (SDL_Surface* broken = getErrSurface()) {
            storeThumbnails(path, broken);
            SDL_FreeSurface(broken);
        }
    }
    if (held) {
        releaseHeld(held);
    } else if (profile.keepDecoded) {
        if (SDL_Surface* kept = fitTextureLimit(source))
            gPhotoSurfaceCache.put(path, kept);
    } else {
        SDL_FreeSurface(source);
    }
}

}  // namespace

LRUCache gPhotoListThumbCache(release_kavlonsurface, 20);
LRUCache gPhotoListThumbSurfaceCache(releasePixels, 20);
LRUCache gPhotoThumbCache(release_kavlonsurface, 80);
LRUCache gPhotoThumbSurfaceCache(releasePixels, 80);
LRUCache gPhotoCache(release_kavlonsurface, 3);
LRUCache gPhotoSurfaceCache(releasePixels, 3);

std::unordered_set<std::string> gBGWorkingList;
std::mutex gBGWorkingListMutex;
BGWorkThread* gBGWorker = nullptr;

void initMediaCaches() {
    addScreenReleaseHook(clearTextureCaches, nullptr);
    SDL_RendererInfo info;
    if (gRenderer && SDL_GetRendererInfo(gRenderer, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        sTextureLimit = std::min(info.max_texture_width, info.max_texture_height);
}

int textureLimit() {
    return sTextureLimit > 0 ? sTextureLimit : kDefaultTextureLimit;
}

void setTextureLimit(int side) {
    sTextureLimit = side;
}

SDL_Point thumbSize(int w, int h, ThumbSides sides) {
    if (w <= 0 || h <= 0)
        return {0, 0};
    int64_t tw, th;
    if (w > h) {
        th = sides.landscapeHeight;
        tw = static_cast<int64_t>(w) * th / h;
    } else {
        tw = sides.portraitWidth;
        th = static_cast<int64_t>(h) * tw / w;
    }
    int64_t cap = sideCap(sides);
    if (tw > cap) {
        th = th * cap / tw;
        tw = cap;
    }
    if (th > cap) {
        tw = tw * cap / th;
        th = cap;
    }
    return {static_cast<int>(std::max<int64_t>(tw, 1)), static_cast<int>(std::max<int64_t>(th, 1))};
}

SDL_Surface* scaledCopy(SDL_Surface* source, int w, int h) {
    if (!source || w <= 0 || h <= 0)
        return nullptr;
    SDL_Surface* target = create_surface(w, h);
    if (!target)
        return nullptr;
    // A view of the source's pixels of its own, so that the copy's settings
    // (no blending) never touch a source another thread may be reading.
    SDL_PixelFormat* format = source->format;
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(
        source->pixels, source->w, source->h, format->BitsPerPixel, source->pitch, format->format);
    if (!view) {
        SDL_FreeSurface(target);
        return nullptr;
    }
    if (format->palette && view->format->palette)
        SDL_SetPaletteColors(view->format->palette, format->palette->colors, 0,
                             std::min(format->palette->ncolors, view->format->palette->ncolors));
    Uint32 key = 0;
    if (SDL_GetColorKey(source, &key) == 0)
        SDL_SetColorKey(view, SDL_TRUE, key);
    SDL_SetSurfaceBlendMode(view, SDL_BLENDMODE_NONE);
    SDL_Rect whole = {0, 0, w, h};
    int scaled = SDL_BlitScaled(view, nullptr, target, &whole);
    if (scaled != 0) {
        // SDL scales only between formats of 3 or 4 bytes a pixel (a
        // palette picture, say, is not one): the view is converted first.
        if (SDL_Surface* wide = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_SetSurfaceBlendMode(wide, SDL_BLENDMODE_NONE);
            whole = {0, 0, w, h};
            scaled = SDL_BlitScaled(wide, nullptr, target, &whole);
            SDL_FreeSurface(wide);
        }
    }
    SDL_FreeSurface(view);
    if (scaled != 0) {
        SDL_FreeSurface(target);
        return nullptr;
    }
    return target;
}

SDL_Surface* fitTextureLimit(SDL_Surface* source) {
    int limit = textureLimit();
    if (!source || (source->w <= limit && source->h <= limit))
        return source;
    int w = 0, h = 0;
    getScaledSizeKeepRatio(source->w, source->h, limit, limit, w, h);
    SDL_Surface* fitted = scaledCopy(source, std::clamp(w, 1, limit), std::clamp(h, 1, limit));
    SDL_FreeSurface(source);
    return fitted;
}

SDL_Surface* getErrSurface() {
    SDL_Surface* surface = IMG_Load(mediaProfile().brokenImage);
    if (surface) {
        tprintf("new GRID_PHOTO_ERROR surf:%p, %dx%d\n", static_cast<void*>(surface), surface->w, surface->h);
        return surface;
    }
    tprintf("new GRID_PHOTO_ERROR failed!!");
    return SDL_CreateRGBSurface(0, 16, 16, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
}

void resetMediaCaches() {
    for (LRUCache* cache : {&gPhotoListThumbCache, &gPhotoListThumbSurfaceCache, &gPhotoThumbCache,
                            &gPhotoThumbSurfaceCache, &gPhotoCache, &gPhotoSurfaceCache})
        cache->clear();
    std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
    gBGWorkingList.clear();
}

bool isInWork(const std::string& key) {
    std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
    return gBGWorkingList.count(key) > 0;
}

bool markInWork(const std::string& key) {
    std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
    return gBGWorkingList.insert(key).second;
}

void retrieveSurface(std::string& path) {
    if (isInWork(path))
        return;
    int count = getCount(gThumbDB, path);
    markInWork(path);
    MediaJob* job = nullptr;
    if (count >= 1)
        job = new LoadDBWorker(path);
    else
        job = new LoadSurfaceWorker(path);
    if (gBGWorker)
        gBGWorker->addWorker(job);
    else
        delete job;  // no worker: the path is free to be asked for again
}

KavlonSurface* promoteTexture(LRUCache& textures, LRUCache& surfaces, const std::string& key) {
    if (auto* texture = static_cast<KavlonSurface*>(textures.get(key)))
        return texture;
    SDL_Surface* surface = nullptr;
    {
        std::lock_guard<std::mutex> lock(sHoldLock);
        surface = static_cast<SDL_Surface*>(surfaces.pop(key));
    }
    if (!surface)
        return nullptr;
    KavlonSurface* texture = CreateSurface(surface);
    releasePixels(surface);
    if (texture)
        textures.put(key, texture);
    return texture;
}

SDL_Surface* holdSurface(LRUCache& surfaces, const std::string& key) {
    std::lock_guard<std::mutex> lock(sHoldLock);
    auto* surface = static_cast<SDL_Surface*>(surfaces.get(key));
    if (surface)
        __atomic_add_fetch(&surface->refcount, 1, __ATOMIC_ACQ_REL);
    return surface;
}

void releaseHeld(SDL_Surface* surface) {
    releasePixels(surface);
}

MediaJob::MediaJob(std::string key) : mPath(std::move(key)) {}

MediaJob::~MediaJob() {
    // Dropped unrun by a full queue (or left at shutdown): the key may be
    // asked for again.
    if (!mFinished)
        finish();
}

void MediaJob::finish() {
    mFinished = true;
    std::lock_guard<std::mutex> lock(gBGWorkingListMutex);
    gBGWorkingList.erase(mPath);
}

void MediaJob::notify() {
    if (SDL_WasInit(SDL_INIT_EVENTS))
        pushUserEvent(EVENT_REFRESH);
}

bool storeThumbnails(std::string& path, SDL_Surface* source) {
    const MediaProfile& profile = mediaProfile();
    SDL_Point size = thumbSize(source->w, source->h, profile.gridThumb);
    SDL_Surface* grid = scaledCopy(source, size.x, size.y);
    if (!grid)
        return false;
    writeToDB(gThumbDB, path, grid->pixels, size.x * size.y * 4, size.x, size.y);
    SDL_Point iconSize = thumbSize(size.x, size.y, profile.listIcon);
    SDL_Surface* icon = scaledCopy(grid, iconSize.x, iconSize.y);
    tprintf("w=%d,h=%d,targetw=%d,targeth=%d\n", size.x, size.y, iconSize.x, iconSize.y);
    if (icon)
        gPhotoListThumbSurfaceCache.put(path, icon);
    gPhotoThumbSurfaceCache.put(path, grid);
    return true;
}

void LoadDBWorker::work() {
    tprintf("LoadDBWorker work\n");
    void* data = nullptr;
    int size = 0, width = 0, height = 0;
    bool used = false;
    if (readFromDB(gThumbDB, mPath, data, size, width, height) == 0 && data) {
        if (usableRow(size, width, height)) {
            SDL_Surface* wrap = SDL_CreateRGBSurfaceFrom(data, width, height, 32, width * 4, 0xff0000, 0xff00,
                                                         0xff, 0xff000000);
            if (wrap) {
                if (SDL_Surface* copy = SDL_ConvertSurface(wrap, wrap->format, 0))
                    gPhotoThumbSurfaceCache.put(mPath, copy);
                SDL_Point iconSize = thumbSize(width, height, mediaProfile().listIcon);
                if (SDL_Surface* icon = scaledCopy(wrap, iconSize.x, iconSize.y))
                    gPhotoListThumbSurfaceCache.put(mPath, icon);
                SDL_FreeSurface(wrap);
                used = true;
            }
        } else {
            // Not a thumbnail (written by something else, or cut): it goes,
            // and the file is decoded again below.
            tprintf("thumb row of %s unusable (%d bytes for %dx%d), made again\n", mPath.c_str(), size, width,
                    height);
            removeFileFromDB(gThumbDB, mPath);
        }
        free(data);
    }
    if (!used)
        decodeAndStore(mPath);
    finish();
    yieldToUiThread();
}

LoadSurfaceWorker::LoadSurfaceWorker(PageDocumentRef document, int page)
    : MediaJob(document ? document->pageKey(page) : std::string()),
      mDoc(std::move(document)),
      mPageIndex(page),
      mKind(Kind::Page) {}

void LoadSurfaceWorker::work() {
    if (mKind == Kind::Thumbnail) {
        tprintf("LoadSurfaceWorker work %s\n", mPath.c_str());
        decodeAndStore(mPath);
    } else {
        tprintf("LoadSurfaceWorker work %s\n", "");
        tprintf("decode page[%d]:%s\n", mPageIndex, mPath.c_str());
        renderPage();
    }
    finish();
    yieldToUiThread();
}

void LoadSurfaceWorker::renderPage() {
    // A page already rendered stays where it is (putting it again under its
    // own key would release it); a closed document's page is not wanted.
    if (!mDoc || mDoc->closed() || gPhotoSurfaceCache.get(mPath))
        return;
    SDL_Surface* page = mDoc->renderPage(mPageIndex);
    if (mDoc->closed()) {
        if (page)
            SDL_FreeSurface(page);
        return;
    }
    if (!page)
        page = getErrSurface();
    if (SDL_Surface* kept = fitTextureLimit(page))
        gPhotoSurfaceCache.put(mPath, kept);
}

bool retrievePage(const PageDocumentRef& document, int page) {
    if (!document || document->closed())
        return false;
    std::string key = document->pageKey(page);
    if (isInWork(key) || !markInWork(key))
        return false;
    auto* job = new LoadSurfaceWorker(document, page);
    if (!gBGWorker) {
        delete job;
        return false;
    }
    gBGWorker->addWorker(job);
    return true;
}
