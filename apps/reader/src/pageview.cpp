#include "pageview.h"

#include <statora/logger.h>

#include <atomic>
#include <cstdio>

namespace {

// Openings are numbered over the whole run, so no two share page keys.
std::atomic<unsigned> sOpenings{0};

}  // namespace

OpenedDocument::~OpenedDocument() {
    doc_close(mHandle);
}

std::string OpenedDocument::pageKey(int page) const {
    char key[128];
    FullscreenPageWindow::genPageIndexKey(page, key);
    return std::string(key) + "@" + std::to_string(mOpening);
}

SDL_Surface* OpenedDocument::renderPage(int page) {
    return doc_decode_page(mHandle, page, 0);
}

FullscreenPageWindow::FullscreenPageWindow(std::string& path, PhotoBrowserWindow* parent)
    : FullscreenPhotoWindow(path, parent) {
    openDoc();
    reloadPhoto(0);
}

FullscreenPageWindow::~FullscreenPageWindow() {
    closeDoc();
}

void FullscreenPageWindow::genPageIndexKey(int page, char* out) {
    snprintf(out, 128, "DOC%d", page);
}

void FullscreenPageWindow::openDoc() {
    tprintf("openDoc[%s]\n", mPath.c_str());
    mDoc.reset();
    if (DocHandle handle = doc_open(mPath.c_str()))
        mDoc = std::make_shared<OpenedDocument>(handle, ++sOpenings);
    mPageCount = mDoc ? doc_get_page_count(mDoc->handle()) : 0;
    mPageIndex = 0;
    tprintf("page count=%d\n", mPageCount);
}

void FullscreenPageWindow::closeDoc() {
    tprintf("closeDoc[%s]\n", mPath.c_str());
    if (mDoc) {
        mDoc->markClosed();
        mDoc.reset();
    }
    gPhotoCache.clear();
    gPhotoSurfaceCache.clear();
}

void FullscreenPageWindow::nextPhoto() {
    // Without pages the index stays on the first.
    mPageIndex = mPageIndex + 1 >= mPageCount ? 0 : mPageIndex + 1;
    reloadPhoto(1);
    tprintf("next index: %d\n", mPageIndex);
}

void FullscreenPageWindow::previousPhoto() {
    mPageIndex = mPageIndex - 1 < 0 ? (mPageCount > 0 ? mPageCount - 1 : 0) : mPageIndex - 1;
    reloadPhoto(1);
    tprintf("previous index: %d\n", mPageIndex);
}

std::string FullscreenPageWindow::pictureKey() {
    if (mDoc)
        return mDoc->pageKey(mPageIndex);
    char key[128];
    genPageIndexKey(mPageIndex, key);
    return key;
}

void FullscreenPageWindow::requestPicture() {
    if (mDoc)
        retrievePage(mDoc, mPageIndex);
}

bool FullscreenPageWindow::position(int& current, int& total) {
    current = mPageIndex + 1;
    total = mPageCount;
    return true;
}
