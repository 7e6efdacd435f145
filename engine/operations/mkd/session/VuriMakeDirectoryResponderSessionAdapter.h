#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriHalfSessionAdapter.h"
#include "engine/operations/VuriPathRequestMessageQueue.h"
#include "engine/operations/VuriSimpleFileResponseMessageQueue.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"

namespace _zyr::proto::msg {
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::mkd::session {

// Between the requesting side's half and the session: its answers to the
// directory reports, the paths that did not fit into the opening REQUEST,
// module-finished REQUESTs and SIGNALs go out; received directory reports,
// REQUESTs and SIGNALs become calls on the half.
class VuriMakeDirectoryResponderSessionAdapter
    : public _zyr::driver::_session::VuriHalfSessionAdapter<VuriMakeDirectoryResponderCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectoryResponderSessionAdapter";

    explicit VuriMakeDirectoryResponderSessionAdapter(bool noMoreMessageSignal);
    ~VuriMakeDirectoryResponderSessionAdapter() override;

    // Reason 0 accepts, any other answers with that error.
    bool respondDirectoryToNotify(uint32_t sequence, uint16_t reason);
    void waitForRespondDirectory(uint32_t microseconds);
    void flushDirectoryResponses();
    bool hasRequestMessage() const;
    bool requestTarget(const std::string& path);
    void requestTargetFinished();
    bool requestModuleFinished(uint8_t module) override;

    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(_zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                     _zyr::proto::msg::ZyrpRequestMessage** request, _zyr::proto::msg::ZyrpSignalMessage** signal);
    void completeFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message) const;
    void failFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message) const;
    void notifyRequest(_zyr::proto::msg::ZyrpRequestMessage* message);
    void notifyFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message);

private:
    void _onBind(VuriMakeDirectoryResponderCallbacks* half) override { _requests.setHalf(half); }
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_responses, &_requests}; }

    _zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue _responses;
    _zyr::driver::_session::q::VuriPathRequestMessageQueue _requests{
        _zyr::driver::_session::q::VuriPathRequestMessageQueue::PathList::DESTINATION_LIST};
};

}  // namespace _zyr::driver::mkd::session
