// Stand-ins for the game library's operations that have not come yet: the
// shell builds and runs against them. Each does the least its callers can
// rely on (nothing loaded, nothing written, no list) and goes when the real
// one comes.
#include <chrono>
#include <string>
#include <thread>

#include "portico/bars.h"
#include "portico/events.h"
#include "portico/games/favourites.h"
#include "portico/games/romdb.h"
#include "portico/input.h"
#include "portico/lang.h"
#include "portico/scanning.h"
