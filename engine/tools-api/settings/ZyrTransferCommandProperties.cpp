#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"

#include <strings.h>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::command {

int32_t ZyrTransferCommandProperties::toFileIOExtensionPreAllocation(const std::string& name) {
    static const char* const names[] = {"none", "native", "standard"};
    for (int32_t method = 0; method < 3; ++method) {
        if (::strcasecmp(name.c_str(), names[method]) == 0) return method;
    }
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
}

}  // namespace zyr::command
