#include "engine/runtime/ZyrEngineServices.h"

namespace _zyr::_rt {

namespace {

ZyrEngineServices services;

}  // namespace

void ZyrEngineServices::install(const ZyrEngineServices& table) {
    services = table;
}

const ZyrEngineServices& ZyrEngineServices::installed() {
    return services;
}

}  // namespace _zyr::_rt
