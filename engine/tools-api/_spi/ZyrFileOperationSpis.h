#pragma once
// The services behind the public operations on remote files, the
// session's working directory and the remote-initiated transfer: an
// operation's service and its kind's listener, question and output
// listener.
#include "engine/tools-api/_spi/ZyrOperationSpi.h"

namespace zyr::evt::cwd {
class ZyrChangeWorkingDirectoryEventListener;
}
namespace zyr::evt::listraw {
class ZyrListRawEventListener;
}
namespace zyr::evt::pwd {
class ZyrPrintWorkingDirectoryEventListener;
}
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
namespace zyr::evt::rop {
class ZyrRemoteOperationEventListener;
}
namespace zyr::interaction {
class ZyrLinkInteractionHandler;
class ZyrRemoveInteractionHandler;
class ZyrRenameInteractionHandler;
}  // namespace zyr::interaction

namespace zyr::output {
class ZyrChangeAttributeOutputListener;
class ZyrLinkOutputListener;
class ZyrListRawOutputListener;
class ZyrMakeDirectoryOutputListener;
class ZyrPrintWorkingDirectoryOutputListener;
class ZyrRemoveOutputListener;
class ZyrRenameOutputListener;
}  // namespace zyr::output

namespace zyr::_spi {

// A kind that asks through Handler.
template <class Handler>
class ZyrAsking {
public:
    virtual void setInteractionHandler(Handler* handler) = 0;

protected:
    ~ZyrAsking() = default;
};
template <>
class ZyrAsking<void> {};

// A kind whose results go to Output in place of its result records.
template <class Output>
class ZyrOutputListening {
public:
    virtual void setOutputListener(Output* listener) = 0;

protected:
    ~ZyrOutputListening() = default;
};
template <>
class ZyrOutputListening<void> {};

// An operation whose kind reports through Listener and, unless they are
// void, asks through Handler and hands its results to Output.
template <class Listener, class Handler, class Output>
class ZyrFileOperationSpi : public virtual ZyrOperationSpi,
                            public ZyrAsking<Handler>,
                            public ZyrOutputListening<Output> {
public:
    virtual void setEventListener(Listener* listener) = 0;
};

using ZyrRemoveSpi = ZyrFileOperationSpi<evt::remove::ZyrRemoveEventListener, interaction::ZyrRemoveInteractionHandler,
                                         output::ZyrRemoveOutputListener>;
using ZyrMakeDirectorySpi =
    ZyrFileOperationSpi<evt::mkd::ZyrMakeDirectoryEventListener, void, output::ZyrMakeDirectoryOutputListener>;
using ZyrChangeAttributeSpi =
    ZyrFileOperationSpi<evt::chattr::ZyrChangeAttributeEventListener, void, output::ZyrChangeAttributeOutputListener>;
using ZyrRenameSpi = ZyrFileOperationSpi<evt::rename::ZyrRenameEventListener, interaction::ZyrRenameInteractionHandler,
                                         output::ZyrRenameOutputListener>;
using ZyrLinkSpi = ZyrFileOperationSpi<evt::link::ZyrLinkEventListener, interaction::ZyrLinkInteractionHandler,
                                       output::ZyrLinkOutputListener>;
using ZyrListRawSpi =
    ZyrFileOperationSpi<evt::listraw::ZyrListRawEventListener, void, output::ZyrListRawOutputListener>;
using ZyrPrintWorkingDirectorySpi = ZyrFileOperationSpi<evt::pwd::ZyrPrintWorkingDirectoryEventListener, void,
                                                        output::ZyrPrintWorkingDirectoryOutputListener>;
using ZyrChangeWorkingDirectorySpi = ZyrFileOperationSpi<evt::cwd::ZyrChangeWorkingDirectoryEventListener, void, void>;
using ZyrRemoteOperationSpi = ZyrFileOperationSpi<evt::rop::ZyrRemoteOperationEventListener, void, void>;

}  // namespace zyr::_spi
