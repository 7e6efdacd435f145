#include "engine/operations/raw-listing/session/VuriListRawRequestMessageQueue.h"

#include <utility>

#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::listraw::session::mq {

using _zyr::proto::msg::ZyrpRequestMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::listraw::session::mq::VuriListRawRequestMessageQueue";
}

VuriListRawRequestMessageQueue::~VuriListRawRequestMessageQueue() {
    delete _exitCode;
}

bool VuriListRawRequestMessageQueue::offerExitCode(uint16_t exitCode) {
    if (_exitCode != nullptr) return false;
    ZyrpRequestMessage* request = ZyrpRequestMessage::createInstance(false);
    request->setFinFlags(VuriListRawWire::FIN_EXIT_CODE_);
    request->setFinExitCode(exitCode);
    _exitCode = request;
    return true;
}

_zyr::proto::msg::ZyrpMessage* VuriListRawRequestMessageQueue::poll() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "poll");
    if (_exitCode != nullptr) return std::exchange(_exitCode, nullptr);
    return VuriPathRequestMessageQueue::poll();
}

void VuriListRawRequestMessageQueue::abort() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "abort");
    delete std::exchange(_exitCode, nullptr);
    VuriPathRequestMessageQueue::abort();
}

}  // namespace _zyr::driver::listraw::session::mq
