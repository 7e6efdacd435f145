#pragma once
// The test server's transfer: the accepting half of one upload or download
// per session.
#include <cstdint>
#include <memory>
#include <string>

#include "testsupport/server/RootService.h"

namespace _zyr::driver::transfer::session {
class VuriTransferSessionOperationHandler;
class ZyrdtSessionNegotiationIntercepter;
}  // namespace _zyr::driver::transfer::session

namespace zyrtest {

class TransferService : public RootService {
public:
    TransferService(const std::string& documentRoot, bool atomic);
    ~TransferService() override;

    void prepare(_zyr::proto::ZyrpSessionProperties* properties) override;
    _zyr::proto::ZyrpSessionNegotiationIntercepter* intercepter() const override;
    _zyr::proto::ZyrpSessionOperationHandler* operation() const override;
    // The transfer to its end; its exit code.
    uint16_t runOn(_zyr::proto::ZyrpSession* session) override;

private:
    std::unique_ptr<_zyr::driver::transfer::session::VuriTransferSessionOperationHandler> _handler;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionNegotiationIntercepter> _intercepter;
};

}  // namespace zyrtest
