#include "portico/menuwindow.h"

void add2SubWinIdx(std::vector<RomWinIdx>& list, std::string rompath, int pos, int start, int end) {
    bool found = false;
    for (RomWinIdx& idx : list) {
        if (idx.rompath == rompath) {
            idx.pos = pos;
            idx.start = start;
            idx.end = end;
            found = true;
        }
    }
    if (!found)
        list.push_back(RomWinIdx{std::move(rompath), pos, start, end});
}
