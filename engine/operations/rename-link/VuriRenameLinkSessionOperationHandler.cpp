/*
 * Carries one rename or link through its operation exchange, a REQUEST followed by a RESPONSE,
 * from either end. The requesting end writes options, destination and as many sources as fit into
 * the REQUEST, and hands out the rest later. The accepting end reads them, checks the destination
 * against the file system and answers with an abort reason if that check fails. On both ends
 * _onExchanged records each finished direction and calls _onNegotiated once both are done. The
 * progress flags are set under _mutex.
 */
#include "engine/operations/rename-link/VuriRenameLinkSessionOperationHandler.h"

#include <memory>

#include "engine/operations/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename-link/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSessionHub.h"
#include "engine/session/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"

namespace _zyr::driver::renamelink::session {

using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpMessage;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Self = VuriRenameLinkSessionOperationHandler;
using R = VuriRenameLinkReasons;
using P = VuriRenameLinkPaths;

namespace {
constexpr const char* CLAZZ = Self::CLAZZ_;
constexpr int EXCHANGE_SESSION = 1;
constexpr int EXCHANGE_OPERATION = 2;
// Bit in a REQUEST's source flags saying that no more source paths follow. It is set when sending
// and tested when receiving, so both ends must agree on the value, as must the queue that sends
// the later sources.
constexpr uint8_t SOURCES_COMPLETE = 0x80;
constexpr uint32_t DOC_ACC_WRITE = 2;
constexpr const char* SOURCE_BODY_FULL =
    "A size of source paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
}  // namespace

// The requesting end. It works on its own clone of the properties, because building the REQUEST
// resets and advances the source iterator, and later supply calls go on from where that iterator
// stopped.
Self::VuriRenameLinkSessionOperationHandler(VuriRenameLinkKind kind, uint16_t sequence,
                                            _zyr::proto::ZyrpSessionProperties* properties,
                                            _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                            const _zyr::node::ZyrnInitiatorRenameLinkProperties& nodeProperties,
                                            Responder* confirmation, Output* output)
    : VuriSessionOperationHandler(false, sequence, VuriRenameLinkWire::typeOf(kind), false, properties, sessionHandler,
                                  converter, nodeProperties, nullptr, nullptr),
      _kind(kind),
      _accepting(false),
      _nodeProperties(static_cast<_zyr::node::ZyrnInitiatorRenameLinkProperties*>(nodeProperties.createClone())),
      _destination(nodeProperties.getDestination()),
      _confirmation(confirmation),
      _output(output) {
    // Only the option bits that belong to the kind are kept. A bit outside the mask is dropped
    // here and so does not reach the option word that _onNextRequest sends.
    const uint32_t mask = kind == VuriRenameLinkKind::RENAME ? VuriRenameLinkOptionBits::RENAME_MASK_
                                                             : VuriRenameLinkOptionBits::LINK_MASK_;
    _setOptions(sequence, nodeProperties.getOptionWord() & mask, true);
}

// The accepting end. Destination, sources and options are filled in from the REQUEST by
// _requestOnNotified. No initiator properties are kept, so the methods that read sources from
// _nodeProperties throw SefoIllegalStateException on this end.
Self::VuriRenameLinkSessionOperationHandler(VuriRenameLinkKind kind, uint16_t sequence,
                                            _zyr::proto::ZyrpSessionProperties* properties,
                                            _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                            const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriSessionOperationHandler(false, sequence, VuriRenameLinkWire::typeOf(kind), true, properties, sessionHandler,
                                  converter, responderProperties),
      _kind(kind),
      _accepting(true) {
    _setDocAccType(DOC_ACC_WRITE);
}

Self::~VuriRenameLinkSessionOperationHandler() = default;

// Neither the export nor the import below is supported: both log and throw whatever the filter is,
// so a handler has to stay in the process that created it.
void Self::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void Self::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// Throws ZyrpException for an exchange the callback does not serve. Exchange 2 always passes;
// exchange 1 passes only where the caller sets kindOneAllowed, as onCompleted, onComplete, onFail
// and onFailed do.
void Self::_checkExchange(int exchange, bool kindOneAllowed) {
    if (exchange == EXCHANGE_OPERATION || (kindOneAllowed && exchange == EXCHANGE_SESSION)) return;
    throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
}

// The requesting end has a message to give until its REQUEST is built. The accepting end has one
// only between the arrival of the REQUEST and the building of its RESPONSE.
bool Self::isNextMessageRequired(int exchange) {
    _checkExchange(exchange, false);
    std::lock_guard<std::mutex> guard(_mutex);
    return _accepting ? (_requestReceived && !_prepared) : !_prepared;
}

// Each end may build only its own type of message: a RESPONSE when accepting, a REQUEST otherwise.
// Once that direction has been recorded as done by _onExchanged, asking for it again is an illegal
// state.
void Self::onNextMessage(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, false);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (_accepting) {
        auto* response = dynamic_cast<ZyrpResponseMessage*>(message);
        if (response == nullptr) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        if (_responseDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _onNextResponse(*response);
    } else {
        auto* request = dynamic_cast<ZyrpRequestMessage*>(message);
        if (request == nullptr) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        if (_requestDone) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        _onNextRequest(*request);
    }
}

void Self::_onNextRequest(ZyrpRequestMessage& request) {
    // Returning before _prepared is set keeps isNextMessageRequired true, so the REQUEST can still
    // be built by a later call.
    if (!_sessionHandler()->isOperationExchangeAvailable()) return;
    if (hasSequence()) {
        request.setOperationIndicatorSequence(getSequence());
        request.setOperationIndicatorType(getType());
        // The option word is written only if the negotiated version knows the field;
        // _requestOnNotified makes the same test before reading it.
        if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                    _driverSessionProperties()->getNegotiatedProtocolVersion())) {
            request.setOperationOptionsFlagOptions(_getOptionsAsInt());
        }
    }
    const std::unique_ptr<_zyr::proto::ZyrpString> destination(_sconv()->convert(_destination));
    request.setDestinationPath(destination->getLength(), destination->getBytesPtr());
    // Both the list and the iterator start afresh, so sources recorded by an earlier call are not
    // listed twice.
    _sources.clear();
    _nodeProperties->resetSourceIterator();
    while (_nodeProperties->hasNextSource()) {
        const std::string source = _nodeProperties->nextSource();
        // An empty _pendingSource means that nothing is held over, so an empty path could not be
        // told apart from that state if it did not fit.
        if (source.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "An empty source was given.");
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(source));
        try {
            request.addSourcePath(converted->getLength(), converted->getBytesPtr());
        } catch (const _zyr::proto::msg::ZyrpMessageException&) {
            // A full message is not an error. With five sources and room for three, _sources holds
            // the first three, _pendingSource the fourth, and the iterator stands before the
            // fifth. The source is kept because the iterator has already moved past it.
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", SOURCE_BODY_FULL);
            _pendingSource = source;
            break;
        }
        _sources.push_back(source);
    }
    // Nothing held over means the loop reached the end of the sources, so this REQUEST is also the
    // last to carry any. Otherwise the flag stays unset and the accepting end expects more.
    if (_pendingSource.empty()) {
        _sourceSupplyFinished = true;
        request.setSourceFlags(SOURCES_COMPLETE);
    }
    _validInput = !_destination.empty() && !_sources.empty();
    _setupAbort(&request);
    // Set last, so an exception thrown while the message is being filled leaves the handler still
    // asking for one.
    std::lock_guard<std::mutex> guard(_mutex);
    _prepared = true;
}

// Builds the answer after the REQUEST has been read. A rename's destination is checked only when
// the input was valid, a link's in either case. The reason has to be recorded before _setupAbort
// is given the response.
void Self::_onNextResponse(ZyrpResponseMessage& response) {
    if (_validInput || _kind == VuriRenameLinkKind::LINK) {
        const uint16_t reason = _validateDestination();
        if (reason != 0) _setupAbortReason(reason);
    }
    _setupAbort(&response);
    std::lock_guard<std::mutex> guard(_mutex);
    _prepared = true;
}

// Takes over what the REQUEST carries. This must be finished before _onNextResponse runs, since
// the destination check depends on the options, the destination and the number of sources stored
// here.
void Self::_requestOnNotified(const ZyrpRequestMessage& request) {
    if (hasSequence() && request.hasOperationOptions() &&
        ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                _driverSessionProperties()->getNegotiatedProtocolVersion())) {
        _setOptionsAsInt(request.getOperationOptionsFlagOptions());
    }
    _destination =
        _sconv()->invert(_zyr::proto::ZyrpString(request.getDestinationPathLength(), request.getDestinationPathPtr()));
    bool anySource = false;
    for (uint16_t i = 0; i < request.getNumberOfSourcePaths(); ++i) {
        std::string source =
            _sconv()->invert(_zyr::proto::ZyrpString(request.getSourcePathLength(i), request.getSourcePathPtr(i)));
        // Empty paths stay in _sources and count towards its size, but at least one must be
        // non-empty for valid input. The paths "" and "a" give size 2 and pass; a single "" gives
        // size 1 and does not.
        anySource = anySource || !source.empty();
        _sources.push_back(std::move(source));
    }
    _sourceSupplyFinished = request.hasSourceFlags(SOURCES_COMPLETE);
    _validInput = !_destination.empty() && anySource;
    std::lock_guard<std::mutex> guard(_mutex);
    _requestReceived = true;
}

// An abort with reason 0 is passed over. A real reason is loaded before onNotified calls
// _onExchanged, which reads it to decide the outcome.
void Self::_responseOnNotified(const ZyrpResponseMessage& response) {
    if (response.hasAbort() && response.getAbortReason() != 0) _loadAbortReason(response.getAbortReason());
}

// Records the message this end built itself: the RESPONSE when accepting, the REQUEST otherwise. A
// message of the other type is a protocol error, and the session exchange is ignored because it
// counts for neither direction.
void Self::onCompleted(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, true);
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (exchange == EXCHANGE_SESSION) return;
    const bool request = dynamic_cast<ZyrpRequestMessage*>(message) != nullptr;
    const bool response = dynamic_cast<ZyrpResponseMessage*>(message) != nullptr;
    if ((_accepting && !response) || (!_accepting && !request)) throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, _accepting ? "on_resp_msg_completed ..." : "on_req_msg_completed ...");
    _onExchanged(request);
}

// Takes in the peer's message, the counterpart of onCompleted. The content is read before
// _onExchanged, which may settle the negotiation at once and needs _validInput and the abort
// reason by then. Null and unrelated message types are ignored; this end's own type is refused.
void Self::onNotified(ZyrpMessage* message, int exchange) {
    _checkExchange(exchange, false);
    if (message == nullptr) return;
    if (_accepting) {
        if (auto* request = dynamic_cast<ZyrpRequestMessage*>(message)) {
            if (_requestReceived) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
            _requestOnNotified(*request);
            _onExchanged(true);
        } else if (dynamic_cast<ZyrpResponseMessage*>(message) != nullptr) {
            throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
        }
    } else if (auto* response = dynamic_cast<ZyrpResponseMessage*>(message)) {
        _responseOnNotified(*response);
        _onExchanged(false);
    } else if (dynamic_cast<ZyrpRequestMessage*>(message) != nullptr) {
        throw _zyr::proto::ZyrpException(CLAZZ, __LINE__, 0);
    }
}

// Runs once for each direction, and a repeat throws. On the accepting end the arriving REQUEST
// sets _requestDone and returns; completing the RESPONSE then sets _responseDone and goes on to
// the outcome. An operation is established only with reason 0 and valid input.
void Self::_onExchanged(bool request) {
    bool established = false;
    uint16_t reason = 0;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        bool& flag = request ? _requestDone : _responseDone;
        if (flag) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        flag = true;
        if (!_requestDone || !_responseDone) return;
        reason = _getAbortReason();
        established = reason == 0 && _validInput;
    }
    // No reason and yet not established leaves just one cause, a missing destination or source,
    // which is logged because the reason passed on is 0.
    if (reason == 0 && !established) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     _kind == VuriRenameLinkKind::RENAME ? "No available input was set for rename."
                                                         : "No available input was set for link.");
    }
    // Called after the lock is released: std::mutex is not recursive, so a callback leading back
    // to isNextMessageRequired on this thread would otherwise lock it twice.
    _onNegotiated(established, reason);
}

void Self::onComplete(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void Self::onFail(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void Self::onFailed(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, true);
}
void Self::onNotify(ZyrpMessage*, int exchange) {
    _checkExchange(exchange, false);
}

// Reads the sources by index instead of through the iterator that the supply methods below depend
// on.
bool Self::hasRelativeSource() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    for (size_t i = 0; i < _nodeProperties->getNumberOfSources(); ++i)
        if (VuriRenameLinkPaths::isRelative(_nodeProperties->getSource(i))) return true;
    return false;
}

// Only link properties have this setting; with any other initiator properties the cast gives null
// and the answer is false.
bool Self::getSymlinkTargetAcceptExpandRelativeToAbsolute() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const auto* link = dynamic_cast<const _zyr::node::ZyrnInitiatorLinkProperties*>(_nodeProperties.get());
    return link != nullptr && link->getSymlinkTargetAcceptExpandRelativeToAbsolute();
}

bool Self::hasNextSupplyingSource() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return !_pendingSource.empty() || _nodeProperties->hasNextSource();
}

// The held-over source goes first, since it comes before whatever the iterator still has. The
// exchange empties _pendingSource, so it is handed out once. Call hasNextSupplyingSource
// beforehand.
std::string Self::getNextSuppliyingSource() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_pendingSource.empty()) return std::exchange(_pendingSource, std::string());
    return _nodeProperties->nextSource();
}

// Returns 0 for an acceptable destination, otherwise the abort reason. The path is made absolute
// from the session's home and working directories first. Sefo exceptions become reasons instead of
// leaving the method: a security refusal is FILE_ACCESS_DENIED_ for a rename, and INTERNAL_ERROR_
// for a link like other failures.
uint16_t Self::_validateDestination() const {
    try {
        const auto* properties = _driverSessionProperties();
        const std::string destination =
            P::absolute(_destination, properties->getUserHomeDirectory(), properties->getWorkingDirectory());
        return _kind == VuriRenameLinkKind::RENAME ? _validateRenameDestination(destination)
                                                   : _validateLinkDestination(destination);
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        return _kind == VuriRenameLinkKind::RENAME ? R::FILE_ACCESS_DENIED_ : R::INTERNAL_ERROR_;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        return R::INTERNAL_ERROR_;
    }
}

// A destination has to exist and be a directory only when path and source count make it one to
// rename into. Otherwise it is accepted here, whether it exists or not.
uint16_t Self::_validateRenameDestination(const std::string& destination) const {
    if (P::isRenameDestinationAsDirectory(destination, _sources.size())) {
        if (!P::existsFollowing(destination)) return R::FILE_NOT_FOUND_;
        if (!P::isDirectoryFollowing(destination)) return R::NOT_DIR_;
    }
    return 0;
}

// The path tested is the dereferenced one, or the destination itself when that comes back empty.
// Used as a directory, it must exist and be one, and NO_DEREFERENCE_ selects the tests that do not
// follow a symbolic link. Used as the link's own name, it must not already be a directory.
uint16_t Self::_validateLinkDestination(const std::string& destination) const {
    const bool noDereference = _hasOptions(VuriRenameLinkOptionBits::NO_DEREFERENCE_);
    const std::string dereferenced = P::linkDestinationDereferenced(destination, noDereference);
    const std::string& target = dereferenced.empty() ? destination : dereferenced;
    if (P::isLinkDestinationAsDirectory(destination, dereferenced, _sources.size())) {
        const bool exists = noDereference ? P::existsNotFollowing(target) : P::existsFollowing(target);
        if (!exists) return R::FILE_NOT_FOUND_;
        const bool directory = noDereference ? P::isDirectoryNotFollowing(target) : P::isDirectoryFollowing(target);
        if (!directory) return R::NOT_DIR_;
        return 0;
    }
    if (P::isDirectoryNotFollowing(target)) return R::IS_DIR_;
    return 0;
}

}  // namespace _zyr::driver::renamelink::session
