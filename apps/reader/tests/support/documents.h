// Documents written on the spot: PDFs of plain coloured pages (with lines of
// text when asked) through the document library's own PDF writer, and zip
// files (EPUB, CBZ) through its zip writer. For the reader's tests, its
// benchmark and the simulated device's sample books.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace documents {

// One page: its size in points, its colour (0xRRGGBB) over the whole page,
// lines of text drawn on it from the top left, and when drawing is set
// stroked boxes and curves over its lower half.
struct Page {
    float width = 595;
    float height = 842;
    unsigned rgb = 0xFFFFFF;
    std::vector<std::string> lines;
    bool drawing = false;
};

// An A4 portrait page (595 x 842 points) of one colour.
Page a4(unsigned rgb = 0xFFFFFF);

// Writes a PDF of pages; options are the PDF writer's (for example
// "encrypt=aes-128,user-password=u,owner-password=o"). False, with the
// library's message on standard error, when it cannot be written.
bool writePdf(const std::string& path, const std::vector<Page>& pages, const std::string& options = "");

// Writes a zip of entries (name, bytes), each compressed but for one named
// "mimetype", which an EPUB keeps first and stored.
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

// The bytes of a w x h PNG picture of one colour (0xRRGGBB); empty when it
// cannot be made.
std::string png(int w, int h, unsigned rgb);

// The entries of an EPUB of one chapter whose body is the given XHTML
// (inserted as it stands, so a broken one can be made too).
std::vector<std::pair<std::string, std::string>> epubEntries(const std::string& title,
                                                             const std::string& body);

}  // namespace documents
