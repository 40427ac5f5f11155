#include "services/system_requests.h"

#include <string>

#include "statora/flagfile.h"

namespace services {

int leaveSystemRequest(const char* name, const char* folder) {
    return statora::createFlag((std::string(folder) + "/" + name).c_str());
}

}  // namespace services
