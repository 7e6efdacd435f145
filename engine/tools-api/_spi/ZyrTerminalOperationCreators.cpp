#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"

#include <typeindex>
#include <utility>

#include "engine/tools-api/ZyrTerminalTransferOperationProperties.h"
#include "engine/tools-api/_spi/ZyrTerminalTransferOperationFactory.h"

namespace zyr::_spi {

ZyrTerminalOperationCreator creatorOf(const std::type_info& kind) {
    // One entry per operation kind.
    static const std::pair<std::type_index, ZyrTerminalOperationCreator> creators[] = {
        {typeid(terminal::ZyrTerminalTransferOperationProperties),
         &ZyrTerminalTransferOperationFactory::createInstance},
    };
    for (const auto& [settings, create] : creators) {
        if (settings == std::type_index(kind)) return create;
    }
    return nullptr;
}

}  // namespace zyr::_spi
