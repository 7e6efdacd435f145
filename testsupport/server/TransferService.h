#pragma once
// The test server's transfer: the accepting half of one upload or download
// per session, beneath a document root that is also the session's working
// directory, so that the client's relative paths name files inside it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/ZyrnResponderProperties.h"

namespace _zyr::proto {
class ZyrpSession;
class ZyrpSessionNegotiationIntercepter;
class ZyrpSessionOperationHandler;
class ZyrpSessionProperties;
}  // namespace _zyr::proto
namespace _zyr::driver::transfer::session {
class VuriTransferSessionOperationHandler;
class ZyrdtSessionNegotiationIntercepter;
}  // namespace _zyr::driver::transfer::session

namespace zyrtest {

class TransferService {
public:
    // atomic: each file is written under a temporary name and renamed over
    // its destination once complete.
    TransferService(const std::string& documentRoot, bool atomic);
    ~TransferService();
    TransferService(const TransferService&) = delete;
    TransferService& operator=(const TransferService&) = delete;

    // Before the session is built over properties (which the session owns
    // from then on): the document root goes into them, and the operation
    // handler and its intercepter are made for them.
    void prepare(_zyr::proto::ZyrpSessionProperties* properties);
    _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter() const;
    _zyr::proto::ZyrpSessionOperationHandler* operation() const;

    // Runs the transfer on the negotiated session, which it takes over,
    // ends and deletes, to the transfer's end; its exit code (0 when every
    // file was transferred).
    uint16_t runOn(_zyr::proto::ZyrpSession* session);

private:
    _zyr::node::ZyrnResponderProperties _responder;
    std::unique_ptr<_zyr::driver::transfer::session::VuriTransferSessionOperationHandler> _handler;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter> _intercepter;
};

}  // namespace zyrtest
