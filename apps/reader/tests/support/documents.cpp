#include "documents.h"

#include <mupdf/fitz.h>

#include <cstdio>

namespace documents {

namespace {

// One context per call: these writers run rarely and from any thread.
struct Context {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ~Context() {
        if (ctx)
            fz_drop_context(ctx);
    }
};

float channel(unsigned rgb, int shift) {
    return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f;
}

void drawPage(fz_context* ctx, fz_device* dev, const Page& page, fz_font* font) {
    fz_path* volatile path = nullptr;
    fz_text* volatile text = nullptr;
    fz_path* volatile drawing = nullptr;
    fz_try(ctx) {
        path = fz_new_path(ctx);
        fz_rectto(ctx, path, 0, 0, page.width, page.height);
        const float colour[3] = {channel(page.rgb, 16), channel(page.rgb, 8), channel(page.rgb, 0)};
        fz_fill_path(ctx, dev, path, 0, fz_identity, fz_device_rgb(ctx), colour, 1, fz_default_color_params);
        if (!page.lines.empty()) {
            text = fz_new_text(ctx);
            float size = 24, y = 60;
            for (const std::string& line : page.lines) {
                fz_show_string(ctx, text, font, fz_make_matrix(size, 0, 0, -size, 40, y), line.c_str(), 0, 0,
                               FZ_BIDI_LTR, FZ_LANG_UNSET);
                y += size * 1.5f;
            }
            const float ink[3] = {0.1f, 0.1f, 0.15f};
            fz_fill_text(ctx, dev, text, fz_identity, fz_device_rgb(ctx), ink, 1, fz_default_color_params);
        }
        if (page.drawing) {
            // Boxes and curves across the lower half, stroked.
            drawing = fz_new_path(ctx);
            for (int i = 0; i < 12; ++i) {
                float x = 40 + i * (page.width - 80) / 12, y = page.height * 0.55f;
                fz_rectto(ctx, drawing, x, y, x + 30, y + 30 + i * 8);
                fz_moveto(ctx, drawing, x, page.height - 40);
                fz_curveto(ctx, drawing, x + 20, y, x + 60, page.height, x + 90, y + 40);
            }
            const float line[3] = {0.6f, 0.1f, 0.2f};
            fz_stroke_path(ctx, dev, drawing, &fz_default_stroke_state, fz_identity, fz_device_rgb(ctx), line,
                           1, fz_default_color_params);
        }
    }
    fz_always(ctx) {
        fz_drop_text(ctx, text);
        fz_drop_path(ctx, drawing);
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

}  // namespace

Page a4(unsigned rgb) {
    Page page;
    page.rgb = rgb;
    return page;
}

bool writePdf(const std::string& path, const std::vector<Page>& pages, const std::string& options) {
    Context c;
    if (!c.ctx)
        return false;
    fz_context* ctx = c.ctx;
    fz_document_writer* volatile writer = nullptr;
    fz_font* volatile font = nullptr;
    volatile bool written = false;
    fz_try(ctx) {
        font = fz_new_base14_font(ctx, "Helvetica");
        writer = fz_new_pdf_writer(ctx, path.c_str(), options.c_str());
        for (const Page& page : pages) {
            fz_device* dev = fz_begin_page(ctx, writer, fz_make_rect(0, 0, page.width, page.height));
            drawPage(ctx, dev, page, font);
            fz_end_page(ctx, writer);
        }
        fz_close_document_writer(ctx, writer);
        written = true;
    }
    fz_always(ctx) {
        fz_drop_document_writer(ctx, writer);
        fz_drop_font(ctx, font);
    }
    fz_catch(ctx) fprintf(stderr, "writePdf %s: %s\n", path.c_str(), fz_caught_message(ctx));
    return written;
}

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    Context c;
    if (!c.ctx)
        return false;
    fz_context* ctx = c.ctx;
    fz_zip_writer* volatile zip = nullptr;
    fz_buffer* volatile buffer = nullptr;
    volatile bool written = false;
    fz_try(ctx) {
        zip = fz_new_zip_writer(ctx, path.c_str());
        for (const auto& [name, bytes] : entries) {
            buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    bytes.size());
            fz_write_zip_entry(ctx, zip, name.c_str(), buffer, name != "mimetype");
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
        }
        fz_close_zip_writer(ctx, zip);
        written = true;
    }
    fz_always(ctx) {
        fz_drop_buffer(ctx, buffer);
        fz_drop_zip_writer(ctx, zip);
    }
    fz_catch(ctx) fprintf(stderr, "writeZip %s: %s\n", path.c_str(), fz_caught_message(ctx));
    return written;
}

std::string png(int w, int h, unsigned rgb) {
    Context c;
    if (!c.ctx)
        return {};
    fz_context* ctx = c.ctx;
    fz_pixmap* volatile pixmap = nullptr;
    fz_buffer* volatile buffer = nullptr;
    std::string bytes;
    fz_try(ctx) {
        pixmap = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, 0);
        unsigned char* at = fz_pixmap_samples(ctx, pixmap);
        ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* px = at + y * stride + x * 3;
                px[0] = (rgb >> 16) & 0xFF;
                px[1] = (rgb >> 8) & 0xFF;
                px[2] = rgb & 0xFF;
            }
        buffer = fz_new_buffer_from_pixmap_as_png(ctx, pixmap, fz_default_color_params);
    }
    fz_always(ctx) fz_drop_pixmap(ctx, pixmap);
    fz_catch(ctx) {
        fprintf(stderr, "png: %s\n", fz_caught_message(ctx));
        return {};
    }
    unsigned char* data = nullptr;
    size_t size = fz_buffer_storage(ctx, buffer, &data);
    bytes.assign(reinterpret_cast<const char*>(data), size);
    fz_drop_buffer(ctx, buffer);
    return bytes;
}

std::vector<std::pair<std::string, std::string>> epubEntries(const std::string& title,
                                                             const std::string& body) {
    return {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         "<?xml version=\"1.0\"?>\n"
         "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
         "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
         "</rootfiles></container>\n"},
        {"OEBPS/content.opf",
         "<?xml version=\"1.0\"?>\n"
         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
             title +
             "</dc:title><dc:identifier id=\"id\">sample</dc:identifier></metadata>"
             "<manifest><item id=\"c1\" href=\"chapter1.xhtml\" "
             "media-type=\"application/xhtml+xml\"/></manifest>"
             "<spine><itemref idref=\"c1\"/></spine></package>\n"},
        {"OEBPS/chapter1.xhtml",
         "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" + title +
             "</title></head><body>" + body + "</body></html>\n"},
    };
}

}  // namespace documents
