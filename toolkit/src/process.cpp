// Finding another program's process by its program path: the settings
// store's search of /proc.
#include <statora/procfind.h>

#include "panora/devstatus.h"

int check_process_exist(const char* name, int verbose) {
    return statora::check_process_exist(name, verbose != 0);
}
