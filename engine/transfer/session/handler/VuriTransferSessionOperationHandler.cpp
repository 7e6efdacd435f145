/*
 * Builds a transfer's operation handler from an initiator's option set or from a responder's
 * properties, and answers questions about it afterwards. The factories choose a constructor and a
 * sequence; a sequence of 0 means the transfer is a session of its own. From an option set, the
 * constructor checks the modes first, then fills the option word and the plain option fields, and
 * keeps a clone of the set. That clone later feeds the source supply, after any source held back
 * and any listed ones. Listener and handler sets are borrowed, except for the listener set that
 * setupEventListeners makes, which the handler owns.
 */
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"

#include <new>
#include <utility>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferInitiatorEventListener.h"
#include "engine/transfer/node/ZyrnTransferResponderEventListener.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::session {

namespace {
constexpr const char* CLAZZ = VuriTransferSessionOperationHandler::LOG_TAG_;

// The overwrite mode's wire value for each value of the option set, and back:
// CONFIRM and FORCE trade places.
constexpr uint8_t OVERWRITE_MODE_WIRE_[] = {1, 0, 2, 3, 4};
constexpr uint8_t COPY_MODE_END_ = 5;
// Each END value is one past the last accepted mode, so 5 admits 0 to 4. This one must equal the
// number of entries in OVERWRITE_MODE_WIRE_, because it guards every index into that table.
constexpr uint8_t OVERWRITE_MODE_END_ = 5;
constexpr uint8_t FAIL_ACTION_END_ = 3;
}  // namespace

// Creation.

template <typename... Args>
VuriTransferSessionOperationHandler* VuriTransferSessionOperationHandler::_create(int line, Args&&... args) {
    // The try covers both the allocation and the constructor's own allocations, such as string
    // copies. Other exceptions, such as the one for an invalid mode, pass through unchanged, and
    // the language frees the memory of a half-built handler. The line is the factory's own, so the
    // exception points at the factory that was called.
    try {
        return new VuriTransferSessionOperationHandler(std::forward<Args>(args)...);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, e);
    }
}

VuriTransferSessionOperationHandler* VuriTransferSessionOperationHandler::createInstanceAsSession(
    bool acceptingSide, _zyr::proto::ZyrpSessionProperties* properties, const ZyrnInitiatorTransferProperties& options,
    ZyrnTransferListeners* listeners, ZyrnTransferHandlers* handlers) {
    // The session handler and converter are null here because the session supplies them later;
    // nothing may rely on them before that.
    return _create(__LINE__, uint16_t{0}, acceptingSide, properties, nullptr, nullptr, options, listeners, handlers);
}

VuriTransferSessionOperationHandler* VuriTransferSessionOperationHandler::createInstanceOverSession(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const ZyrnInitiatorTransferProperties& options, ZyrnTransferListeners* listeners,
    ZyrnTransferHandlers* handlers) {
    // A sequence of 0 would make the handler behave as a session of its own, so it is refused
    // before anything is built.
    if (!s_hasSequence(sequence)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    // The fixed false makes this the requesting side, which is why no acceptingSide parameter is
    // offered.
    return _create(__LINE__, sequence, false, properties, sessionHandler, converter, options, listeners, handlers);
}

VuriTransferSessionOperationHandler* VuriTransferSessionOperationHandler::createInstanceAsSession(
    _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const ZyrnResponderProperties& responderProperties) {
    // Five arguments select the responder constructor, eight the option set one. No listeners,
    // handlers or option set come with this form.
    return _create(__LINE__, uint16_t{0}, properties, sessionHandler, converter, responderProperties);
}

VuriTransferSessionOperationHandler* VuriTransferSessionOperationHandler::createInstanceOverSession(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const ZyrnResponderProperties& responderProperties) {
    if (!s_hasSequence(sequence)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return _create(__LINE__, sequence, properties, sessionHandler, converter, responderProperties);
}

// Construction.

VuriTransferSessionOperationHandler::VuriTransferSessionOperationHandler(
    uint16_t sequence, bool acceptingSide, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const ZyrnInitiatorTransferProperties& options, ZyrnTransferListeners* listeners, ZyrnTransferHandlers* handlers)
    // The transfer's sets stay the caller's; the base would delete the sets
    // it is given, so it gets none.
    : VuriSessionOperationHandler(false, sequence, TYPE_TRANSFER_, acceptingSide, properties, sessionHandler, converter,
                                  options, nullptr, nullptr),
      _listeners(listeners),
      _handlers(handlers),
      _acceptingSide(acceptingSide),
      _initiator(options.isInitiator()),
      _nodeProperties(options.createClone()) {
    // The order matters: a bad mode throws before any option is loaded. The loaders also rely on
    // the initialiser list, since _loadOptions walks the filters of _nodeProperties and reads
    // _acceptingSide.
    _loadModes(options);
    _loadOptionWord(options);
    _loadOptions(options);
    _logConstruction(options);
}

// No option set exists on this path, so _nodeProperties stays null and the source supply calls
// throw. The modes start at 0 and _initiator at false. The two map lists are created empty so that
// their getters have something to return before the peer's options arrive.
VuriTransferSessionOperationHandler::VuriTransferSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const ZyrnResponderProperties& responderProperties)
    : VuriSessionOperationHandler(false, sequence, TYPE_TRANSFER_, true, properties, sessionHandler, converter,
                                  responderProperties),
      _acceptingSide(true),
      _ensureDestination(responderProperties.isEnsureDestinationInFileTransfer()),
      _usermaps(_zyr::util::ZyruUnixOwnerMapList::createInstance()),
      _groupmaps(_zyr::util::ZyruUnixGroupMapList::createInstance()),
      _useAtomicLikeSaving(responderProperties.isUseAtomicLikeSaving()) {
    // Unknown until the peer sends them.
    _options.getSyncExNumberOfMaximumDeletion = -1;
    // Values sets every field to zero, so without these assignments a value that never arrived
    // could not be told from a 0 that was sent.
    _options.getBwLimit = -1;
    _options.getSyncExMinimumFileSize = -1;
    _options.getSyncExMaximumFileSize = -1;
    // Only an operation inside a terminal session asks for a buffer size of its own; otherwise the
    // request stays 0.
    if (hasSequence()) _bufferSizeRequested = responderProperties.getBufferSize();
}

// Defined here and not in the header, because the header only forward-declares
// ZyrnInitiatorTransferProperties and unique_ptr needs the complete type to delete it. The
// borrowed listener and handler sets are left alone.
VuriTransferSessionOperationHandler::~VuriTransferSessionOperationHandler() = default;

// All three modes are checked before any is stored, so a throw leaves the mode fields as they
// were.
void VuriTransferSessionOperationHandler::_loadModes(const ZyrnInitiatorTransferProperties& options) {
    const auto copy = static_cast<uint32_t>(options.getCopyMode());
    // The cast to an unsigned type lets one comparison catch both ends: -1 becomes 4294967295 and
    // fails just as 5 does.
    if (copy >= COPY_MODE_END_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given copy mode type is invalid.");
    }
    const auto overwrite = static_cast<uint32_t>(options.getOverwriteMode());
    if (overwrite >= OVERWRITE_MODE_END_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given overwrite mode type is invalid.");
    }
    const auto failAction = static_cast<uint32_t>(options.getFailActionMode());
    if (failAction >= FAIL_ACTION_END_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given fail action mode type is invalid.");
    }
    _copyMode = static_cast<uint8_t>(copy);
    // The range check above keeps this index inside the table. An option value of 0 is stored as 1
    // and 1 as 0, while 2 to 4 are stored unchanged.
    _overwriteMode = OVERWRITE_MODE_WIRE_[overwrite];
    _failAction = static_cast<uint8_t>(failAction);
}

void VuriTransferSessionOperationHandler::_loadOptionWord(const ZyrnInitiatorTransferProperties& options) {
    const uint16_t sequence = getSequence();
// Expands to one call per row of the option table, ignoring the getter column. The header builds
// the getters from the same rows, so a mask is spelled once for writing and reading. For example,
// bit 0x00000004 is filled from isAnydirs and answered by isAnyDirs.
#define VURI_TRANSFER_HANDLER_SET_BIT_(Mask, Getter, Source) _setOptions(sequence, Mask, options.Source());
    VURI_TRANSFER_OPERATION_OPTIONS(VURI_TRANSFER_HANDLER_SET_BIT_)
#undef VURI_TRANSFER_HANDLER_SET_BIT_
    _setOptions(sequence, OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_,
                options.isAtomicLikeSavingOverwriteTemporaryFile());
    // The peer reports each file's status on FIN only for an out-format that
    // prints it.
    const bool notifyFstat =
        options.isSyncExRsyncCompatible() && !options.getSyncExRsyncCompatibleLogOutFormat().empty();
    _setOptions(sequence, OPTION_NOTIFY_FSTAT_ON_FIN_, notifyFstat);
}

void VuriTransferSessionOperationHandler::_loadOptions(const ZyrnInitiatorTransferProperties& options) {
// Copies each table row into the field of Values that bears the getter's name. A new row in the
// table therefore gains its field, its copy and its getter together, provided the option set has a
// getter of that name.
#define VURI_TRANSFER_HANDLER_COPY_(Type, Name) _options.Name = options.Name();
    VURI_TRANSFER_HANDLER_COPIED_OPTIONS(VURI_TRANSFER_HANDLER_COPY_)
#undef VURI_TRANSFER_HANDLER_COPY_
    _options.getFixCurrentAmountOnResume = _getFixCurrentAmountOnResume(options);
    // Outside rsync-compatible mode the out-format stays empty, even if the option set carries
    // one.
    if (options.isSyncExRsyncCompatible()) {
        _options.getSyncExRsyncCompatibleLogOutFormat = options.getSyncExRsyncCompatibleLogOutFormat();
    }
    if (hasSequence()) _bufferSizeRequested = options.getBufferSize();

    if (!options.getModeModifiers().empty()) {
        _modeModifiers.clear();
        _modeModifiers.load(options.getModeModifiers(), true);
    }
    // An empty map text still yields a list, an empty one, because getUsermaps treats a null list
    // as an internal error. The group maps below follow the same rule.
    _usermaps.reset(options.getUsermap().empty()
                        ? _zyr::util::ZyruUnixOwnerMapList::createInstance()
                        : _zyr::util::ZyruUnixOwnerMapList::createInstanceByLoad(options.getUsermap()));
    _groupmaps.reset(options.getGroupmap().empty()
                         ? _zyr::util::ZyruUnixGroupMapList::createInstance()
                         : _zyr::util::ZyruUnixGroupMapList::createInstanceByLoad(options.getGroupmap()));

    // The clone's cursor is walked, not the caller's.
    _nodeProperties->resetSyncExFiltersIterator();
    while (_nodeProperties->hasNextSyncExFilter()) _filters.add(_nodeProperties->getNextSyncExFilter());
    _filters.fix();

    _useAtomicLikeSaving = options.isUseAtomicLikeSaving();
    // Only the requesting side prepares values to propose to the peer; on the accepting side
    // _toExchange keeps its defaults.
    if (!_acceptingSide) {
        _exchangeAtomicLikeSaving = options.getExchangeAtomicLikeSavingParameters();
        if (_useAtomicLikeSaving && _exchangeAtomicLikeSaving) {
            // The values are matched to the fields of AtomicLikeSaving by position. Prefix and
            // suffix share a type, as do the two directories and the two keep flags, so swapping a
            // pair here or reordering the struct would still compile and exchange the wrong
            // values.
            _toExchange = {options.getAtomicLikeSavingPrefix(),
                           options.getAtomicLikeSavingSuffix(),
                           options.getAtomicLikeSavingRandomPrefixLength(),
                           options.getAtomicLikeSavingRandomSuffixLength(),
                           options.getAtomicLikeSavingTemporaryDirectory(),
                           options.getAtomicLikeSavingPartialDirectory(),
                           options.getAtomicLikeSavingThreshold(),
                           options.getAtomicLikeSavingKeepOnAbort(),
                           options.getAtomicLikeSavingKeepOnPartialDirectory()};
        }
    }
}

// The first matching test decides, so the order is part of the rule. Explicit resuming wins over
// everything; after that, only rsync-compatible transfers can answer true.
bool VuriTransferSessionOperationHandler::_getFixCurrentAmountOnResume(const ZyrnInitiatorTransferProperties& options) {
    if (options.isResuming()) return true;
    if (!options.isSyncExRsyncCompatible()) return false;
    // Tested before in-place on purpose of the result: with both whole-file and in-place set the
    // answer is false, and swapping the two lines would make it true.
    if (options.isSyncExWholeFile()) return false;
    if (options.isSyncExInplace()) return true;
    // Keeping on abort counts only with a partial directory named. Without one, the answer falls
    // to the keep-on-partial-directory flag alone.
    if (options.getAtomicLikeSavingKeepOnAbort() && !options.getAtomicLikeSavingPartialDirectory().empty()) return true;
    return options.getAtomicLikeSavingKeepOnPartialDirectory();
}

// Inter-process hand-over.

void VuriTransferSessionOperationHandler::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    // The filter parameter has no name because nothing is read from it or written to it before the
    // throw.
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void VuriTransferSessionOperationHandler::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

// Getters with more to them than their field.

uint64_t VuriTransferSessionOperationHandler::getBufferSize() const {
    // A size of 0 in use means none has been agreed. With a sequence and 65536 agreed, the answer
    // is 65536; with 0, or without a sequence, it is the session's size. The size merely requested
    // is never returned here.
    if (hasSequence() && _bufferSizeInUse != 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_buffer_size [from_op_handler] (%llu).",
                      static_cast<unsigned long long>(_bufferSizeInUse));
        return _bufferSizeInUse;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_buffer_size [from_sess_props].");
    return _driverSessionProperties()->getBufferSize();
}

bool VuriTransferSessionOperationHandler::isPrivileged() const {
    // Needs the session handler, which a handler created as a session from an option set does not
    // have at first. Call it only once the session has handed one over.
    return _sessionHandler()->isPrivileged();
}

ZyrdtCopyMode VuriTransferSessionOperationHandler::getCopyModeEnum() const {
    if (_copyMode >= COPY_MODE_END_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No copy mode is set yet.");
    }
    return static_cast<ZyrdtCopyMode>(_copyMode);
}

ZyrdtOverwriteMode VuriTransferSessionOperationHandler::getOverwriteModeEnum() const {
    if (_overwriteMode >= OVERWRITE_MODE_END_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No overwrite mode is set yet.");
    }
    // The same table serves both directions because it is its own inverse: option value 0 was
    // stored as wire value 1, and entry 1 gives 0 back. A changed table must keep that property or
    // gain a second one for reading.
    return static_cast<ZyrdtOverwriteMode>(OVERWRITE_MODE_WIRE_[_overwriteMode]);
}

ZyrdtFailActionMode VuriTransferSessionOperationHandler::getFaultActionModeEnum() const {
    if (_failAction >= FAIL_ACTION_END_) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No fail action mode is set yet.");
    }
    return static_cast<ZyrdtFailActionMode>(_failAction);
}

bool VuriTransferSessionOperationHandler::isSkipSupplier() const {
    return _driverSessionProperties()->hasOptions(OPTION_SKIP_SUPPLIER_);
}

bool VuriTransferSessionOperationHandler::isAtomicLikeSavingOverwriteTemporaryFile() const {
    return _driverSessionProperties()->hasOptions(OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_);
}

void VuriTransferSessionOperationHandler::setAtomicLikeSavingOverwriteTemporaryFile(bool on) {
    _setSessionPropertiesOptions(OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_, on);
}

// Both constructors fill the list, so a null one means broken internal state rather than bad
// input; hence the log entry as well as the exception.
void VuriTransferSessionOperationHandler::_assertUsermaps() const {
    if (_usermaps) return;
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void VuriTransferSessionOperationHandler::_assertGroupmaps() const {
    if (_groupmaps) return;
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

const _zyr::util::ZyruUnixOwnerMapList& VuriTransferSessionOperationHandler::getUsermaps() const {
    _assertUsermaps();
    // The reference points into the list the handler owns, so it must not outlive the handler or a
    // replacement of that list.
    return *_usermaps;
}

const _zyr::util::ZyruUnixGroupMapList& VuriTransferSessionOperationHandler::getGroupmaps() const {
    _assertGroupmaps();
    return *_groupmaps;
}

// Listeners and question handlers.

#define VURI_TRANSFER_HANDLER_SET_GETTER_(Type, Name, Set)   \
    Type VuriTransferSessionOperationHandler::Name() const { \
        return Set != nullptr ? Set->Name() : nullptr;       \
    }
// Each use writes one getter that passes the question on to its set, or answers null when there is
// no set. A handler built from responder properties starts without either set. Calling
// setupEventListeners changes the answers taken from _listeners only, not those from _handlers.
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferInitiatorEventListener*, getInitiatorEventListener,
                                  _listeners)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferResponderEventListener*, getResponderEventListener,
                                  _listeners)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferListeners::InitiatorOutputListener*,
                                  getInitiatorOutputListener, _listeners)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferListeners::ResponderOutputListener*,
                                  getResponderOutputListener, _listeners)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnApplicationStatisticsListener*, getApplicationStatisticsListener,
                                  _listeners)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferHandlers::OverwriteHandler*,
                                  getInitiatorOverwriteConfirmationEventHandler, _handlers)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferHandlers::OverwriteHandler*,
                                  getResponderOverwriteConfirmationEventHandler, _handlers)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferHandlers::FileFilterHandler*,
                                  getInitiatorTransferFileFilterEventHandler, _handlers)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferHandlers::FileFilterHandler*,
                                  getResponderTransferFileFilterEventHandler, _handlers)
VURI_TRANSFER_HANDLER_SET_GETTER_(_zyr::node::ZyrnTransferHandlers::OutputParser*, getOutputParser, _handlers)
#undef VURI_TRANSFER_HANDLER_SET_GETTER_

VuriTransferSessionOperationHandler::ZyrnTransferListeners* VuriTransferSessionOperationHandler::setupEventListeners() {
    // Comparing the stored wire value with the enumerator works for SYNC because the wire table
    // trades only CONFIRM and FORCE.
    const bool sync = isSyncEx() || _copyMode == static_cast<uint8_t>(ZyrdtCopyMode::SYNC) ||
                      _overwriteMode == static_cast<uint8_t>(ZyrdtOverwriteMode::SYNC);
    // The new set is created before reset deletes an earlier owned one, so an exception from
    // createInstance leaves the current set in use. After a second call, listener pointers
    // obtained from the first owned set are no longer valid.
    _ownedListeners.reset(ZyrnTransferListeners::createInstance(sync, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, true, true));
    // Replaces a set the caller may have given, which is neither used from here on nor deleted.
    _listeners = _ownedListeners.get();
    return _listeners;
}

// Source supply.

void VuriTransferSessionOperationHandler::_checkNodeProps() const {
    if (!_nodeProperties) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

bool VuriTransferSessionOperationHandler::hasNextSupplyingSource() const {
    _checkNodeProps();
    // The three places are tested in the order in which getNextSuppliyingSource empties them. An
    // index of 0 means that no listed source waits, so entry 0 of _sources is never supplied from
    // here.
    return !_pendingSource.empty() || (_nextListedSource != 0 && _nextListedSource < _sources.size()) ||
           _nodeProperties->hasNextSource();
}

std::string VuriTransferSessionOperationHandler::getNextSuppliyingSource() {
    if (!hasNextSupplyingSource()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Taking the pending source also clears it, since an empty string is what marks it as absent;
    // otherwise the same source would be supplied forever.
    if (!_pendingSource.empty()) return std::exchange(_pendingSource, std::string());
    // With four listed sources and an index of 2, successive calls return entries 2 and 3. The
    // index is then 4, equal to the size, and the supply moves on to the option set.
    if (_nextListedSource != 0 && _nextListedSource < _sources.size()) return _sources[_nextListedSource++];
    // Reached only when the check at the top found a source and the first two places had none, so
    // the clone is known to have one left. It advances the clone's cursor, not the caller's option
    // set.
    return _nodeProperties->nextSource();
}

}  // namespace _zyr::driver::transfer::session
