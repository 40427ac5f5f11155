// Finding the processes of other programs by their command lines in /proc:
// the settings store's search (statora/procfind.h), which the toolkit and
// the launcher use too.
#pragma once

#include "statora/procfind.h"

namespace services {

using statora::check_process_exist;
using statora::kProcDir;

}  // namespace services
