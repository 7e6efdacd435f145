#include "engine/operations/login/VuriLoginSessionOperationHandler.h"

#include <new>
#include <string>

#include "engine/operations/login/ZyrnInitiatorLoginProperties.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::login::session {

using _zyr::proto::ZyrpSessionOperationHandler;

namespace {
constexpr uint16_t NO_SEQUENCE = 0;
}  // namespace

VuriLoginSessionOperationHandler::VuriLoginSessionOperationHandler(
    _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorLoginProperties& login)
    : VuriSessionLevelOperationHandler(CLAZZ_, NO_SEQUENCE, ZyrpSessionOperationHandler::TYPE_LOGIN_, properties,
                                       sessionHandler, converter, login) {}

VuriLoginSessionOperationHandler::VuriLoginSessionOperationHandler(_zyr::proto::ZyrpSessionProperties* properties,
                                                                   _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                                   VuriStringConverter* converter,
                                                                   const _zyr::node::ZyrnResponderProperties& responder)
    : VuriSessionLevelOperationHandler(CLAZZ_, NO_SEQUENCE, ZyrpSessionOperationHandler::TYPE_LOGIN_, properties,
                                       sessionHandler, converter, responder) {}

VuriLoginSessionOperationHandler* VuriLoginSessionOperationHandler::createInstance(
    _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorLoginProperties& login) {
    try {
        return new VuriLoginSessionOperationHandler(properties, sessionHandler, converter, login);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
}

VuriLoginSessionOperationHandler* VuriLoginSessionOperationHandler::createInstance(
    _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responder) {
    try {
        return new VuriLoginSessionOperationHandler(properties, sessionHandler, converter, responder);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__, e);
    }
}

void VuriLoginSessionOperationHandler::_onExchanged() {
    _zyr::proto::ZyrpSessionProperties* properties = _driverSessionProperties();
    const std::string home = properties->getUserHomeDirectory();
    if (home.empty()) return;
    properties->setWorkingDirectory(home);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "set_working_dir %s", home.c_str());
}

}  // namespace _zyr::driver::login::session
