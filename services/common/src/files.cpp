#include "services/files.h"

#include <errno.h>
#include <sys/stat.h>

namespace services {

bool makeSharedFolder(const char* path) {
    if (mkdir(path, 0777) != 0)
        return errno == EEXIST;
    return chmod(path, 0777) == 0;
}

}  // namespace services
