/*
 * Sets up the driver table for one side of a transfer and answers what is asked about that
 * transfer by passing the question on. createInstance constructs the driver and then its table;
 * the transfer handler's role decides whether an initiator or a responder adapter stands behind
 * the table, and getInitiator and getResponder later take that adapter back out of the table's
 * context. Options come from the transfer handler, facts about the connection from the negotiation
 * intercepter. Both are borrowed pointers and must stay valid while the driver is used.
 */
#include "engine/transfer/session/ZyrdtSessionDriver.h"

#include <new>
#include <utility>

#include "engine/operations/driver/VuriSessionOperationHandler.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferInitiator.h"
#include "engine/transfer/session/halves/ZyrpSessionDriverTransferResponder.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::session {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::session::ZyrdtSessionDriver";

// Running out of memory for a driver or an adapter is SefoStdException.
template <class T, class... Args>
std::unique_ptr<T> create(Args&&... args) {
    // Covers a failed allocation of the object itself and one inside its constructor. Other
    // exceptions, such as the SefoIllegalStateException of a driver without a transfer handler,
    // pass through unchanged.
    try {
        return std::make_unique<T>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}
}  // namespace

ZyrdtSessionDriver::ZyrdtSessionDriver(VuriSessionNegotiationIntercepter* intercepter,
                                       VuriTransferSessionOptions* transferHandler,
                                       VuriSessionOperationHandler* sessionHandler,
                                       _zyr::proto::ZyrpSessionProperties* properties, bool loopback,
                                       bool acceptingSide, bool availableForInteraction,
                                       VuriTransferOutputParser* resumingOutputParser,
                                       _zyr::driver::VuriDocumentRoots* documentRoots)
    : VuriSessionDriver(properties, sessionHandler, documentRoots),
      _intercepterPtr(intercepter),
      _transferHandlerPtr(transferHandler),
      _loopback(loopback),
      _acceptingSide(acceptingSide),
      _availableForInteraction(availableForInteraction),
      _resumingOutputParser(resumingOutputParser) {
    // Called only for its check: a null transfer handler throws here, so no driver exists without
    // one. The intercepter is not checked, and a null one throws only when a getter first needs
    // it.
    _transferHandler();
}

std::unique_ptr<ZyrdtSessionDriver> ZyrdtSessionDriver::createInstance(
    VuriSessionNegotiationIntercepter* intercepter, VuriTransferSessionOptions* transferHandler,
    VuriSessionOperationHandler* sessionHandler, _zyr::proto::ZyrpSessionProperties* properties, bool loopback,
    bool acceptingSide, bool availableForInteraction, VuriTransferOutputParser* resumingOutputParser,
    _zyr::driver::VuriDocumentRoots* documentRoots) {
    auto driver =
        create<ZyrdtSessionDriver>(intercepter, transferHandler, sessionHandler, properties, loopback, acceptingSide,
                                   availableForInteraction, resumingOutputParser, documentRoots);
    // If this throws, the unique_ptr destroys the driver, so a caller never receives one without
    // its table.
    driver->_setupDriverHandle();
    return driver;
}

void ZyrdtSessionDriver::_checkNoTable() const {
    // A table can be set up once; a second attempt throws instead of replacing a table whose
    // adapter may be in use.
    if (getSessionDriverHandle() != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

bool ZyrdtSessionDriver::_isNoMoreMessageSignal() const {
    // The protocol version matters only when the operation has a sequence; without one the answer
    // is false for every version.
    return _transferHandler()->hasSequence() &&
           _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
               _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_NO_MORE_MSG_ON_OPR_ABORT_, getProtocolVersion());
}

_ZFMP_SESS_DRIVER* ZyrdtSessionDriver::_setupDriverHandle() {
    // The role must not change after this choice: getInitiator and getResponder ask for it again
    // and cast the context by the answer.
    return isInitiator() ? _setupDriverHandle_Initiator() : _setupDriverHandle_Responder();
}

_ZFMP_SESS_DRIVER* ZyrdtSessionDriver::_setupDriverHandle_Initiator() {
    _transferHandler();
    _checkNoTable();
    // The unique_ptr owns the adapter until the table is stored, so an exception from any step
    // before release frees it.
    auto adapter = create<ZyrpSessionInitiator_>(getNumberOfSources(), _loopback, _isNoMoreMessageSignal());
    adapter->setSendLimitSource(_operationHandlerOrNull());
    _ZFMP_SESS_DRIVER* table = ZyrpSessionDriverTransferInitiator::createDriverHandle(adapter.get());
    _setSessionDriverHandle(table);
    // The stored table now refers to the adapter, so freeing it here would leave the table's
    // context dangling.
    adapter.release();
    return table;
}

_ZFMP_SESS_DRIVER* ZyrdtSessionDriver::_setupDriverHandle_Responder() {
    _transferHandler();
    _checkNoTable();
    // Ownership passes to the table as on the initiator's side, but this adapter takes neither a
    // number of sources nor a send limit source.
    auto adapter = create<ZyrpSessionResponder_>(_loopback, _isNoMoreMessageSignal());
    _ZFMP_SESS_DRIVER* table = ZyrpSessionDriverTransferResponder::createDriverHandle(adapter.get());
    _setSessionDriverHandle(table);
    adapter.release();
    return table;
}

ZyrdtSessionDriver::~ZyrdtSessionDriver() {
    _intercepterPtr = nullptr;
    _transferHandlerPtr = nullptr;
    _resumingOutputParser = nullptr;
}

VuriTransferSessionOptions* ZyrdtSessionDriver::_transferHandler() const {
    if (_transferHandlerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _transferHandlerPtr;
}

ZyrdtSessionDriver::VuriSessionNegotiationIntercepter* ZyrdtSessionDriver::_intercepter() const {
    if (_intercepterPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _intercepterPtr;
}

uint64_t ZyrdtSessionDriver::getBufferSize() const {
    return _transferHandler()->getBufferSize();
}

bool ZyrdtSessionDriver::isUserDirecotryFallbackAvailable() const {
    return _intercepter()->isUserDirecotryFallbackAvailable();
}

bool ZyrdtSessionDriver::isUsingSessionSecurity() const {
    return _intercepter()->isUsingSessionSecurity();
}

bool ZyrdtSessionDriver::isUsingPrivilegeSeparation() const {
    // The requesting side answers false without touching the intercepter, so a null one does not
    // throw here.
    return _acceptingSide && _intercepter()->isUsingPrivilegeSeparation();
}

void ZyrdtSessionDriver::queryTransportEndPointDescription(std::string& proto, std::string& local,
                                                           std::string& foreign) const {
    // On the requesting side the three strings keep whatever the caller had put in them.
    if (_acceptingSide) _intercepter()->queryTransportEndPointDescription(proto, local, foreign);
}

void ZyrdtSessionDriver::queryLoginUsernameDescription(std::string& text) const {
    if (_acceptingSide) _intercepter()->queryLoginUsernameDescription(text);
}

bool ZyrdtSessionDriver::isInitiator() const {
    return _transferHandler()->isInitiator();
}

void* ZyrdtSessionDriver::_driverContext() const {
    const _ZFMP_SESS_DRIVER* handle = getSessionDriverHandle();
    if (handle == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return handle->context;
}

ZyrpSessionInitiator_* ZyrdtSessionDriver::getInitiator() const {
    // The other side's adapter is answered with null, whereas asking for the right one before a
    // table is set throws.
    if (!isInitiator()) return nullptr;
    return static_cast<ZyrpSessionInitiator_*>(_driverContext());
}

ZyrpSessionResponder_* ZyrdtSessionDriver::getResponder() const {
    if (isInitiator()) return nullptr;
    return static_cast<ZyrpSessionResponder_*>(_driverContext());
}

#define ZYRDT_DRIVER_OPTION_(Type, Name)    \
    Type ZyrdtSessionDriver::Name() const { \
        return _transferHandler()->Name();  \
    }
// Args carries its own parentheses, so the getSource entry's body becomes return
// _transferHandler()->getSource(index). The index is passed on unchecked.
#define ZYRDT_DRIVER_OPTION_FN_(Type, Name, HandlerName, Params, Args, Qualifier) \
    Type ZyrdtSessionDriver::Name Params Qualifier {                              \
        return _transferHandler()->HandlerName Args;                              \
    }
VURI_TRANSFER_SESSION_OPTIONS(ZYRDT_DRIVER_OPTION_, ZYRDT_DRIVER_OPTION_FN_)
#undef ZYRDT_DRIVER_OPTION_
#undef ZYRDT_DRIVER_OPTION_FN_

bool ZyrdtSessionDriver::isPrivileged() const {
    return _transferHandler()->isPrivileged();
}

}  // namespace _zyr::driver::transfer::session
