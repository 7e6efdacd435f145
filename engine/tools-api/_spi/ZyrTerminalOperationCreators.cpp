#include "engine/tools-api/_spi/ZyrTerminalOperationCreators.h"

#include <typeindex>
#include <utility>

#include "engine/tools-api/_spi/ZyrFileOperationKinds.h"
#include "engine/tools-api/_spi/ZyrTerminalTransferOperationFactory.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"

namespace zyr::_spi {

ZyrTerminalOperationCreator creatorOf(const std::type_info& kind) {
    // One entry per operation kind.
    static const std::pair<std::type_index, ZyrTerminalOperationCreator> creators[] = {
        {typeid(terminal::ZyrTerminalListRawOperationProperties), &createListRawOperation},
        {typeid(terminal::ZyrTerminalMakeDirectoryOperationProperties), &createMakeDirectoryOperation},
        {typeid(terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties), &createPrintWorkingDirectoryOperation},
        {typeid(terminal::ZyrTerminalRemoveOperationProperties), &createRemoveOperation},
        {typeid(terminal::ZyrTerminalTransferOperationProperties),
         &ZyrTerminalTransferOperationFactory::createInstance},
        {typeid(terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties),
         &createChangeWorkingDirectoryOperation},
        {typeid(terminal::ZyrTerminalRenameOperationProperties), &createRenameOperation},
        {typeid(terminal::ZyrTerminalLinkOperationProperties), &createLinkOperation},
        {typeid(terminal::ZyrTerminalChangeAttributeOperationProperties), &createChangeAttributeOperation},
        {typeid(terminal::ZyrTerminalRemoteOperationOperationProperties), &createRemoteOperationOperation},
    };
    for (const auto& [settings, create] : creators) {
        if (settings == std::type_index(kind)) return create;
    }
    return nullptr;
}

}  // namespace zyr::_spi
