#include "engine/session/properties/ZyrpEnvironmentVariableAllowList.h"

namespace _zyr::proto {

bool ZyrpEnvironmentVariableAllowList::isForbidden(const std::string& name) {
    return name.empty() || name.rfind("LD_", 0) == 0 || name == "PATH" || name == "IFS";
}

bool ZyrpEnvironmentVariableAllowList::permits(const std::string& name) const {
    return !isForbidden(name) && _names.count(name) != 0;
}

}  // namespace _zyr::proto
