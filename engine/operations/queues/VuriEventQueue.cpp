#include "engine/operations/queues/VuriEventQueue.h"

#include <new>

#include "engine/session/events/ZyrpPauseEvent.h"
#include "engine/session/events/ZyrpTxUnitSizeEvent.h"
#include "engine/session/events/ZyrpTxUnitSizeSetupEvent.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::_session::q {

using _zyr::proto::evt::ZyrpEvent;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriEventQueue";

template <class Event, class... Args>
ZyrpEvent* makeEvent(Args... args) {
    try {
        return new Event(args...);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}
}  // namespace

bool VuriEventQueue::offerBlockSizeSetup(uint32_t minimum, uint32_t maximum, uint8_t type) {
    return _offer([=] { return makeEvent<_zyr::proto::evt::ZyrpTxUnitSizeSetupEvent>(minimum, maximum, type); });
}

bool VuriEventQueue::offerBlockSizeUsing(uint32_t size, uint8_t type) {
    return _offer([=] { return makeEvent<_zyr::proto::evt::ZyrpTxUnitSizeEvent>(ZyrpEvent::TO_SESS_, size, type); });
}

bool VuriEventQueue::offerPause(bool pause) {
    return _offer([=] { return makeEvent<_zyr::proto::evt::ZyrpPauseEvent>(ZyrpEvent::TO_SESS_, pause); });
}

}  // namespace _zyr::driver::_session::q
