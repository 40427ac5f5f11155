// veilpane: the on-screen display daemon. No command line; it runs until
// SIGTERM.
#include "daemon.h"

int main() {
    return veilpane::osd_main();
}
