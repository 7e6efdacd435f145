#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/operations/VuriSessionAdapter.h"
#include "engine/operations/VuriSimpleFileResponseMessageQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/VuriRenameLinkSourceRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::renamelink {
class VuriRenameLinkResponderCallbacks;
}

namespace _zyr::driver::renamelink::session {

// Between the requesting side's half and the session: its FILE RESPONSEs,
// the sources that did not fit into the opening REQUEST, module-finished
// REQUESTs and SIGNALs go out; received FILE REQUESTs (confirm or notify),
// REQUESTs and SIGNALs become calls on the half.
class VuriRenameLinkResponderSessionAdapter : public _zyr::driver::_session::VuriSessionAdapter {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionAdapter";

    VuriRenameLinkResponderSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkResponderSessionAdapter() override;

    void setApplicationHandler(VuriRenameLinkResponderCallbacks* half);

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
    bool requestReset(uint16_t reason) override;
    void abortRequests() override;
    void noFurtherRequests() override;

    bool isNotAnyMoreRequestesPerformed() const override;
    void noTransportWorkAnyMore() override;
    void nextMessage(_zyr::proto::msg::ZyrpFileResponseMessage** fileResponse,
                     _zyr::proto::msg::ZyrpRequestMessage** request, _zyr::proto::msg::ZyrpSignalMessage** signal);
    void waitForNextMessage(uint32_t microseconds);
    void completeRequest(_zyr::proto::msg::ZyrpRequestMessage* message);
    void failRequest(_zyr::proto::msg::ZyrpRequestMessage* message);
    void completeFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message) const;
    void failFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message) const;
    void completeSignal(_zyr::proto::msg::ZyrpSignalMessage* message);
    void failSignal(_zyr::proto::msg::ZyrpSignalMessage* message);
    void notifyRequest(_zyr::proto::msg::ZyrpRequestMessage* message);
    void notifyFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message);
    void notifySignal(_zyr::proto::msg::ZyrpSignalMessage* message);
    void notifyEvent(_zyr::proto::evt::ZyrpEvent* event) override;

private:
    template <class Offer>
    bool _offer(int line, Offer&& offer);
    VuriRenameLinkResponderCallbacks& _half() const;
    VuriRenameLinkResponderCallbacks& _waitForHalf() const;

    const VuriRenameLinkKind _kind;
    mutable std::mutex _lock;
    std::condition_variable _cond;
    VuriRenameLinkResponderCallbacks* _application = nullptr;
    _zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue _responses;
    mq::VuriRenameLinkSourceRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::renamelink::session
