#pragma once

#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/VuriFileOperationSessionAdapter.h"

#include <cstdint>
#include <string>

#include "engine/operations/VuriSimpleFileResponseMessageQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/VuriPathListRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::renamelink::session {

// Between the requesting side's half and the session: its FILE RESPONSEs,
// the sources that did not fit into the opening REQUEST, module-finished
// REQUESTs and SIGNALs go out; received FILE REQUESTs (confirm or notify),
// REQUESTs and SIGNALs become calls on the half.
class VuriRenameLinkResponderSessionAdapter
    : public _zyr::driver::_session::VuriFileOperationSessionAdapter<VuriRenameLinkResponderCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionAdapter";

    VuriRenameLinkResponderSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkResponderSessionAdapter() override;

    void setMaximumNumberOfFileResponses(uint32_t count);
    void setMaximumSizeOfFileResponses(uint32_t bytes);
    // Reason 0 accepts, any other answers with that error.
    bool respondFile(uint32_t sequence, uint16_t reason);
    void waitForRespondFile(uint32_t microseconds);
    void flushFileResponses();
    bool hasRequestMessage() const;
    bool requestSource(const std::string& path);
    void requestSourceFinished();
    bool requestModuleFinished(uint8_t module) override;

    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(_zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                     _zyr::proto::msg::ZyrpRequestMessage** request, _zyr::proto::msg::ZyrpSignalMessage** signal);
    void completeFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message) const;
    void failFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message) const;
    void notifyRequest(_zyr::proto::msg::ZyrpRequestMessage* message);
    void notifyFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message);

private:
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_responses, &_requests}; }
    const VuriRenameLinkKind _kind;
    _zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue _responses;
    _zyr::driver::_session::q::VuriPathListRequestMessageQueue _requests{
        _zyr::driver::_session::q::VuriPathListRequestMessageQueue::List::SOURCES};
};

}  // namespace _zyr::driver::renamelink::session
