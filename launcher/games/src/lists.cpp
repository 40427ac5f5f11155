// The catalogue's lists and the home lists' change flags.
#include "portico/games/catalogue.h"
#include "portico/games/favourites.h"

std::vector<EmuItem> gEmuList;
std::vector<EmuItem> gBestEmuList;
std::vector<AppItem> gPortList;
std::vector<AppItem> gAppList;
std::vector<EmuItem> gBuiltInEmuList;
std::list<RecentItem> gRecentList;
std::vector<AppIcon*> gAppIconList;

int gFavoriteChanged = 0;
int gRecentListChanged = 0;
