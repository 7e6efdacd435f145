#pragma once
// The operations on remote files and on the working directory, and the
// remote-initiated transfer, in a terminal's session, handed out by
// ZyrTerminal::createOperation for the settings class of their kind: each
// takes its kind's event listener, for remove, rename and link the
// confirmations of its kind, and for all but the change of the working
// directory and the remote-initiated transfer the output listener of its
// kind, which takes the place of the result records or, for the listing and
// the printed directory, of the standard output (a change of attributes
// takes one and reports nothing to it).
// Listeners and handlers are set before the operation starts and outlive
// it.
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/_spi/ZyrFileOperationSpis.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::terminal {

template <class Spi, class Listener, class Handler, class Output>
class ZyrTerminalFileOperationOn : public ZyrTerminalOperation {
public:
    void setEventListener(Listener* listener) { _typed().setEventListener(listener); }
    template <class H = Handler, class = std::enable_if_t<!std::is_void_v<H>>>
    void setInteractionHandler(H* handler) {
        _typed().setInteractionHandler(handler);
    }
    template <class O = Output, class = std::enable_if_t<!std::is_void_v<O>>>
    void setOutputListener(O* listener) {
        _typed().setOutputListener(listener);
    }

protected:
    // Takes the service object over.
    explicit ZyrTerminalFileOperationOn(Spi* spi) : ZyrTerminalOperation(spi), _spi(spi) {}

private:
    Spi& _typed() const {
        if (_spi == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
        return *_spi;
    }

    Spi* _spi;
};

using ZyrTerminalRemoveOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrRemoveSpi, evt::remove::ZyrRemoveEventListener,
                               interaction::ZyrRemoveInteractionHandler, output::ZyrRemoveOutputListener>;
using ZyrTerminalMakeDirectoryOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrMakeDirectorySpi, evt::mkd::ZyrMakeDirectoryEventListener, void,
                               output::ZyrMakeDirectoryOutputListener>;
using ZyrTerminalChangeAttributeOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrChangeAttributeSpi, evt::chattr::ZyrChangeAttributeEventListener, void,
                               output::ZyrChangeAttributeOutputListener>;
using ZyrTerminalRenameOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrRenameSpi, evt::rename::ZyrRenameEventListener,
                               interaction::ZyrRenameInteractionHandler, output::ZyrRenameOutputListener>;
using ZyrTerminalLinkOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrLinkSpi, evt::link::ZyrLinkEventListener,
                               interaction::ZyrLinkInteractionHandler, output::ZyrLinkOutputListener>;
using ZyrTerminalListRawOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrListRawSpi, evt::listraw::ZyrListRawEventListener, void,
                               output::ZyrListRawOutputListener>;
using ZyrTerminalPrintWorkingDirectoryOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrPrintWorkingDirectorySpi, evt::pwd::ZyrPrintWorkingDirectoryEventListener, void,
                               output::ZyrPrintWorkingDirectoryOutputListener>;
using ZyrTerminalChangeWorkingDirectoryOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrChangeWorkingDirectorySpi, evt::cwd::ZyrChangeWorkingDirectoryEventListener,
                               void, void>;
using ZyrTerminalRemoteOperationOperation =
    ZyrTerminalFileOperationOn<_spi::ZyrRemoteOperationSpi, evt::rop::ZyrRemoteOperationEventListener, void, void>;

}  // namespace zyr::terminal
