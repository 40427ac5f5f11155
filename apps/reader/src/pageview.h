// The page view: one page of a document on the screen, with the zoom, pan,
// quarter turns, overview map and information bar of the core's full-screen
// view. It keeps the document open while it is shown and steps through its
// pages round (the last page is followed by the first), each page rendered
// once at the full-page scale by a page job on the background worker.
#ifndef PAGEWICK_PAGEVIEW_H
#define PAGEWICK_PAGEVIEW_H

#include <memory>
#include <string>

#include "docdecode.h"
#include "mediaview/thumbs.h"
#include "mediaview/view.h"

// One opening of a document: its handle and the number of the opening,
// which its page keys carry. Released (doc_close) by its last holder.
class OpenedDocument : public PageDocument {
public:
    OpenedDocument(DocHandle handle, unsigned opening) : mHandle(handle), mOpening(opening) {}
    ~OpenedDocument() override;
    OpenedDocument(const OpenedDocument&) = delete;
    OpenedDocument& operator=(const OpenedDocument&) = delete;

    std::string pageKey(int page) const override;
    SDL_Surface* renderPage(int page) override;
    DocHandle handle() const { return mHandle; }
    unsigned opening() const { return mOpening; }

private:
    DocHandle mHandle;
    unsigned mOpening;
};

class FullscreenPageWindow : public FullscreenPhotoWindow {
public:
    // parent: the browser the view was opened from; null with "-f".
    FullscreenPageWindow(std::string& path, PhotoBrowserWindow* parent);
    ~FullscreenPageWindow() override;

    void openDoc();
    // Marks the document closed and lets go of it (its page jobs still at
    // work keep it until they end), then empties the full-page caches.
    void closeDoc();
    // The page key of page: "DOC%d" (at most 127 characters and the end).
    static void genPageIndexKey(int page, char* out);

    // The next and previous page, round.
    void nextPhoto() override;
    void previousPhoto() override;

    const std::shared_ptr<OpenedDocument>& document() const { return mDoc; }
    int pageCount() const { return mPageCount; }
    int pageIndex() const { return mPageIndex; }

protected:
    std::string pictureKey() override;
    void requestPicture() override;
    // Nothing stands in the page area while a page is rendered.
    void drawPlaceholder() override {}
    bool position(int& current, int& total) override;

private:
    std::shared_ptr<OpenedDocument> mDoc;
    int mPageCount = 0;
    int mPageIndex = 0;
};

#endif
