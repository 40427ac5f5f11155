#include "benchsetup.h"
#include "glimlens.h"

namespace benchsetup {

bool start(const char* name) {
    return start(name, photoProfile(), GLIMLENS_FOLDER);
}

}  // namespace benchsetup
