#include "status.h"

#include <stdio.h>

#include "statora/json.h"
#include "statora/system_state.h"

namespace tunewell {

StatusFile readPlayerStatus(music::JsonPtr* document) {
    document->reset();
    FILE* file = statora::openDocument(kPlayerStatusFile);
    if (!file)
        return StatusFile::Missing;
    document->reset(statora::parseFile(kPlayerStatusFile, file));
    fclose(file);
    return *document ? StatusFile::Read : StatusFile::Unusable;
}

}  // namespace tunewell
