// A program includes the settings store's and the toolkit's headers
// together: the in-game menu's header, whose functions have the toolkit's
// names, stays out of statora.h. Compiled only (a build fault if not).
#include <panora.h>
#include <statora.h>
#include <statora/langstrs.h>
#include <statora/progressbar.h>

int statoraBesidePanora() {
    return getLangIndexNum() + (gDefaultStrs[0] ? 1 : 0) + (gShowMsg[0] ? 1 : 0);
}
