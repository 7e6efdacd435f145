#include "engine/operations/logout/VuriLogoutSessionOperationHandler.h"

#include <new>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/logout/ZyrnInitiatorLogoutProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::logout::session {

namespace {

template <class Properties>
VuriLogoutSessionOperationHandler* create(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                          _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                          const Properties& settings) {
    if (sequence == 0)
        throw sefo::_rt::SefoIllegalArgumentException(VuriLogoutSessionOperationHandler::CLAZZ_, __LINE__);
    try {
        return new VuriLogoutSessionOperationHandler(sequence, properties, sessionHandler, converter, settings);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(VuriLogoutSessionOperationHandler::CLAZZ_, __LINE__, e);
    }
}

}  // namespace

VuriLogoutSessionOperationHandler* VuriLogoutSessionOperationHandler::createInstance(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorLogoutProperties& logout) {
    return create(sequence, properties, sessionHandler, converter, logout);
}

VuriLogoutSessionOperationHandler* VuriLogoutSessionOperationHandler::createInstance(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responder) {
    return create(sequence, properties, sessionHandler, converter, responder);
}

}  // namespace _zyr::driver::logout::session
