#pragma once

#include "engine/operations/endpoint/ZyrnHandlers.h"

namespace _zyr::driver::transfer {
class VuriTransferOutputParser;
}
namespace _zyr::driver::transfer::interaction {
class VuriTransferFileFilterEventHandler;
class ZyrdtOverwriteConfirmationEventHandler;
}  // namespace _zyr::driver::transfer::interaction

namespace _zyr::node {

// The question handlers of a transfer, both sides', and the reader of an
// earlier result-record file to resume from. Every one is borrowed and may be
// null; the set deletes nothing.
class ZyrnTransferHandlers : public ZyrnHandlers {
public:
    using OverwriteHandler = driver::transfer::interaction::ZyrdtOverwriteConfirmationEventHandler;
    using FileFilterHandler = driver::transfer::interaction::VuriTransferFileFilterEventHandler;
    using OutputParser = driver::transfer::VuriTransferOutputParser;

    // A new set owned by the caller, without a WebSocket proxy
    // authentication handler. Memory running out throws SefoStdException.
    static ZyrnTransferHandlers* createInstance(OverwriteHandler* initiatorOverwrite,
                                                OverwriteHandler* responderOverwrite,
                                                FileFilterHandler* initiatorFileFilter,
                                                FileFilterHandler* responderFileFilter, OutputParser* outputParser,
                                                KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                                UsernameHandler* username);
    ~ZyrnTransferHandlers() override;

    OverwriteHandler* getInitiatorOverwriteConfirmationEventHandler() const { return _initiatorOverwrite; }
    OverwriteHandler* getResponderOverwriteConfirmationEventHandler() const { return _responderOverwrite; }
    FileFilterHandler* getInitiatorTransferFileFilterEventHandler() const { return _initiatorFileFilter; }
    FileFilterHandler* getResponderTransferFileFilterEventHandler() const { return _responderFileFilter; }
    OutputParser* getOutputParser() const { return _outputParser; }

private:
    ZyrnTransferHandlers(OverwriteHandler* initiatorOverwrite, OverwriteHandler* responderOverwrite,
                         FileFilterHandler* initiatorFileFilter, FileFilterHandler* responderFileFilter,
                         OutputParser* outputParser, KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                         UsernameHandler* username);

    OverwriteHandler* _initiatorOverwrite;
    OverwriteHandler* _responderOverwrite;
    FileFilterHandler* _initiatorFileFilter;
    FileFilterHandler* _responderFileFilter;
    OutputParser* _outputParser;
};

}  // namespace _zyr::node
