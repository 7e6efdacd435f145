/*
 * Builds the set of handlers through which a transfer asks its questions. createInstance passes
 * its arguments to the private constructor, which gives the known-hosts, passphrase and username
 * handlers to the ZyrnHandlers base and keeps the others as plain pointers. No pointer is checked
 * here, so a null one must be dealt with where a getter's result is used.
 */
#include "engine/transfer/node/ZyrnTransferHandlers.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"

namespace _zyr::node {

// The base's fourth argument, null here, is the WebSocket proxy authentication handler.
ZyrnTransferHandlers::ZyrnTransferHandlers(OverwriteHandler* initiatorOverwrite, OverwriteHandler* responderOverwrite,
                                           FileFilterHandler* initiatorFileFilter,
                                           FileFilterHandler* responderFileFilter, OutputParser* outputParser,
                                           KnownHostsHandler* knownHosts, PassphraseHandler* passphrase,
                                           UsernameHandler* username)
    : ZyrnHandlers(knownHosts, passphrase, username, nullptr),
      _initiatorOverwrite(initiatorOverwrite),
      _responderOverwrite(responderOverwrite),
      _initiatorFileFilter(initiatorFileFilter),
      _responderFileFilter(responderFileFilter),
      _outputParser(outputParser) {}

// The members are raw pointers, so destroying the set leaves the handlers themselves untouched.
ZyrnTransferHandlers::~ZyrnTransferHandlers() = default;

ZyrnTransferHandlers* ZyrnTransferHandlers::createInstance(OverwriteHandler* initiatorOverwrite,
                                                           OverwriteHandler* responderOverwrite,
                                                           FileFilterHandler* initiatorFileFilter,
                                                           FileFilterHandler* responderFileFilter,
                                                           OutputParser* outputParser, KnownHostsHandler* knownHosts,
                                                           PassphraseHandler* passphrase, UsernameHandler* username) {
    // The lambda is written inside a static member, which is what lets its new reach the private
    // constructor.
    return driver::transfer::allocateOrThrow("_zyr::node::ZyrnTransferHandlers", __LINE__, [&] {
        return new ZyrnTransferHandlers(initiatorOverwrite, responderOverwrite, initiatorFileFilter,
                                        responderFileFilter, outputParser, knownHosts, passphrase, username);
    });
}

}  // namespace _zyr::node
