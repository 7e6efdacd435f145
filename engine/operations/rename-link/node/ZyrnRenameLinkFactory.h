#pragma once

#include <memory>

#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLink.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"

namespace _zyr::node {

// Where a rename or a link with a session of its own enters: the option
// set's class decides which of the two it is, so that a link's options are
// never read as a rename's.
template <class Properties>
class ZyrnRenameLinkFactory {
public:
    // Connected, negotiated and validated; either set may be null, neither
    // is taken over.
    static std::unique_ptr<ZyrnEndPointRenameLink> build(const Properties& properties,
                                                         ZyrnRenameLinkListeners* listeners,
                                                         ZyrnRenameLinkHandlers* handlers) {
        return ZyrnEndPointRenameLink::build(Properties::KIND_, properties, listeners, handlers);
    }
};

using ZyrnRenameFactory = ZyrnRenameLinkFactory<ZyrnInitiatorRenameProperties>;
using ZyrnLinkFactory = ZyrnRenameLinkFactory<ZyrnInitiatorLinkProperties>;

}  // namespace _zyr::node
