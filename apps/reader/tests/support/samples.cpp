// Writes the simulated device's sample books into a folder:
//   pagewick_samples FOLDER
// a few PDFs (portrait, landscape, several pages), an EPUB, a CBZ, a text
// file and a document that does not open. Exits 1 when one cannot be
// written.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "documents.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

documents::Page page(float w, float h, unsigned rgb, std::vector<std::string> lines) {
    documents::Page p;
    p.width = w;
    p.height = h;
    p.rgb = rgb;
    p.lines = std::move(lines);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 1;
    }
    std::string dir = argv[1];
    for (const char* sub : {"", "/Novels", "/Comics"}) mkdir((dir + sub).c_str(), 0755);
    bool ok = true;
    ok &= documents::writePdf(
        dir + "/Welcome.pdf",
        {page(595, 842, 0xFFF4E0, {"Welcome", "", "A sample book of the reader,", "three pages long."}),
         page(595, 842, 0xE8F4FF, {"Page two"}), page(595, 842, 0xEFFFE8, {"Page three"})});
    ok &= documents::writePdf(dir + "/Atlas.pdf", {page(842, 595, 0xD8ECFF, {"Atlas", "A landscape page."})});
    ok &= documents::writePdf(dir + "/Novels/The Long Road.pdf", {page(420, 595, 0x3A2E5C, {"The Long Road"}),
                                                                  page(420, 595, 0xFFFFFF, {"Chapter 1"})});
    ok &= documents::writeZip(
        dir + "/Novels/Short Stories.epub",
        documents::epubEntries("Short Stories", "<h1>Short Stories</h1><p>Once upon a time.</p>"));
    ok &= documents::writeZip(dir + "/Comics/Strip.cbz", {{"01.png", documents::png(300, 420, 0xF0525C)},
                                                          {"02.png", documents::png(300, 420, 0x36FFA0)}});
    ok &= writeFile(dir + "/notes.txt", "Notes\n\nPlain text opens as a document too.\n");
    ok &= writeFile(dir + "/Damaged.pdf", "%PDF-1.7\n1 0 obj << /Type /Catalog");
    if (!ok)
        fprintf(stderr, "%s: some sample books were not written\n", argv[0]);
    return ok ? 0 : 1;
}
