#pragma once
// The services behind the public operations on remote files: an
// operation's service and its kind's listener and question.
#include "engine/tools-api/_spi/ZyrOperationSpi.h"

namespace zyr::evt::chattr {
class ZyrChangeAttributeEventListener;
}
namespace zyr::evt::link {
class ZyrLinkEventListener;
}
namespace zyr::evt::mkd {
class ZyrMakeDirectoryEventListener;
}
namespace zyr::evt::remove {
class ZyrRemoveEventListener;
}
namespace zyr::evt::rename {
class ZyrRenameEventListener;
}
namespace zyr::interaction {
class ZyrLinkInteractionHandler;
class ZyrRemoveInteractionHandler;
class ZyrRenameInteractionHandler;
}  // namespace zyr::interaction

namespace zyr::_spi {

// An operation whose kind reports through Listener and, unless Handler is
// void, asks through Handler.
template <class Listener, class Handler>
class ZyrFileOperationSpi : public virtual ZyrOperationSpi {
public:
    virtual void setEventListener(Listener* listener) = 0;
    virtual void setInteractionHandler(Handler* handler) = 0;
};
template <class Listener>
class ZyrFileOperationSpi<Listener, void> : public virtual ZyrOperationSpi {
public:
    virtual void setEventListener(Listener* listener) = 0;
};

using ZyrRemoveSpi = ZyrFileOperationSpi<evt::remove::ZyrRemoveEventListener, interaction::ZyrRemoveInteractionHandler>;
using ZyrMakeDirectorySpi = ZyrFileOperationSpi<evt::mkd::ZyrMakeDirectoryEventListener, void>;
using ZyrChangeAttributeSpi = ZyrFileOperationSpi<evt::chattr::ZyrChangeAttributeEventListener, void>;
using ZyrRenameSpi = ZyrFileOperationSpi<evt::rename::ZyrRenameEventListener, interaction::ZyrRenameInteractionHandler>;
using ZyrLinkSpi = ZyrFileOperationSpi<evt::link::ZyrLinkEventListener, interaction::ZyrLinkInteractionHandler>;

}  // namespace zyr::_spi
