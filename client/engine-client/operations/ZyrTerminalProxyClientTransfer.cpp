/*
 * Creates a copy or a synchronisation in the engine and turns the notifications that come back
 * into calls on a progress object. A factory stores the arguments, fills one create request from
 * the option flags and runs the creation round trip. From then on the receiver thread passes in
 * single values, which are assembled in _current and queued as whole events under _queueLock. The
 * worker thread calls handleEvents again and again, which empties that queue, looks for a
 * cancellation and reports how the run ended. Abort and shutdown share _abortLock, so that an
 * abort is told once at most and not after the shutdown has begun.
 */
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"

#include <QtGlobal>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <QScopeGuard>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientRequestFields.h"
#include "client/shell/VeskClientLog.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "zyrtpipc/commands.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace zyrtpc {

using namespace fields;

namespace {

using Request = __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER;

// Returns string literals, so the pointer stays valid however long the proxy keeps it.
const char* labelOf(bool synchronise, bool upload) {
    if (synchronise) return upload ? "ZYR synchronize (client -> server)" : "ZYR synchronize (server -> client)";
    return upload ? "ZYR transfer (client -> server)" : "ZYR transfer (server -> client)";
}

}  // namespace

// Keeps what _createOperation reads later. The request is not built here, so a failure while
// building it meets a fully constructed object that _created can delete.
ZyrTerminalProxyClientTransfer::ZyrTerminalProxyClientTransfer(ZyrTerminalProxyClientHandler* handler,
                                                               const fs::KobZyrTransferOptions& options,
                                                               fs::KobZyrTransferProgress* progress,
                                                               uint16_t terminalId, bool synchronise, bool upload,
                                                               const std::string& remoteHost, uint16_t remotePort,
                                                               const std::list<std::string>& sources,
                                                               const std::string& destination, bool keepDotEntries)
    : ZyrTerminalProxyClientOperation(handler, terminalId),
      _progress(progress),
      _synchronise(synchronise),
      _upload(upload),
      _label(labelOf(synchronise, upload)),
      _remoteHost(remoteHost),
      _remotePort(remotePort),
      _sources(sources),
      _destination(destination),
      _keepDotEntries(keepDotEntries) {
    _options.load(options);
}

// Frees the event still being assembled and those nobody handled. It takes no lock, so neither
// thread may still be delivering or polling. Events handed out by takeQueuedEvents have left the
// queue and are not freed here.
ZyrTerminalProxyClientTransfer::~ZyrTerminalProxyClientTransfer() {
    delete _current;
    for (Event* event : _queue) delete event;
}

// A new transfer proxy, created in the engine; null when out of memory.
ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClientTransfer::_created(ZyrTerminalProxyClientTransfer* transfer,
                                                                         const char* kind) {
    // Null comes only from the non-throwing new of the factories; a failed creation in the engine
    // throws instead, so callers have two kinds of failure to deal with.
    if (transfer == nullptr) return nullptr;
    qDebug("kob::zyrtpc::transfer::create_obj %s ...", kind);
    // _createOperation throws on failure, and the guard then deletes the transfer. It is dismissed
    // only after success, when the caller becomes the owner.
    auto undo = qScopeGuard([&] { delete transfer; });
    transfer->_createOperation();
    undo.dismiss();
    qDebug("kob::zyrtpc::transfer::create_obj done (op=%p).", static_cast<void*>(transfer));
    return transfer;
}

// The overload picks the mode: a list of sources makes a copy, even when it holds a single source.
ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClientTransfer::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, const fs::KobZyrTransferOptions& options,
    fs::KobZyrTransferProgress* progress, uint16_t terminalId, bool upload, const std::string& remoteHost,
    uint16_t remotePort, const std::list<std::string>& sources, const std::string& destination, bool keepDotEntries) {
    return _created(new (std::nothrow)
                        ZyrTerminalProxyClientTransfer(handler, options, progress, terminalId, false, upload,
                                                       remoteHost, remotePort, sources, destination, keepDotEntries),
                    "copy");
}

// One source given as a string makes a synchronisation. It is wrapped in a list of one, so that
// the request is filled by the same loop as for a copy.
ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClientTransfer::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, const fs::KobZyrTransferOptions& options,
    fs::KobZyrTransferProgress* progress, uint16_t terminalId, bool upload, const std::string& remoteHost,
    uint16_t remotePort, const std::string& source, const std::string& destination, bool keepDotEntries) {
    return _created(new (std::nothrow) ZyrTerminalProxyClientTransfer(
                        handler, options, progress, terminalId, true, upload, remoteHost, remotePort,
                        std::list<std::string>{source}, destination, keepDotEntries),
                    "sync");
}

// The request belongs to this method up to the round trip. Each refused text therefore goes
// through failed(), which releases the request and throws; a plain throw would leak it.
void ZyrTerminalProxyClientTransfer::_createOperation() {
    Request* r = ZYRTPIPC_CreateCmdReqOperationCreateTransfer();
    if (r == nullptr) {
        ZyrTerminalProxyClient::throwFatal("Creating command request of operation to create transfer was failed.",
                                           false);
    }
    const fs::KobZyrTransferOptions& o = _options;
    bool atomic, keepOnAbort, ahead, showHidden, noContent;
    // The two modes give the same bits different meanings, so a flag can only be read together
    // with _synchronise. For example 0x10 turns on hidden entries in a copy, but asks for no
    // content in a synchronisation.
    if (!_synchronise) {
        atomic = o.hasFlags(0x2);
        // Needs both the flag and a folder: 0x2 with an empty partial directory gives atomic true
        // and keepOnAbort false.
        keepOnAbort = o.hasFlags(0x2) && !o.partialDir().empty();
        ahead = o.hasFlags(0x8);
        showHidden = o.hasFlags(0x10) || o.hasFlags(0x20);
        noContent = false;
    } else {
        // The sense is inverted here: a synchronisation is atomic unless 0x400 is set, the same
        // bit that later sets sync_ex_inplace.
        atomic = !o.hasFlags(0x400);
        keepOnAbort = o.hasFlags(0x800);
        ahead = o.hasFlags(0x1000);
        showHidden = o.hasFlags(0x2000) || o.hasFlags(0x4000);
        noContent = o.hasFlags(0x10);
    }
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), true, atomic, keepOnAbort, o.partialDir(),
                          noContent);
    // The remote is the destination of an upload and the source of a download. Only that side's
    // host and port are written; the other side's stay as the request was created.
    if (_upload) {
        if (!setText(r->destination_host, _remoteHost)) failed(r, "Setting a destination host was failed.");
        set(r->destination_port, _remotePort);
    } else {
        if (!setText(r->source_host, _remoteHost)) failed(r, "Setting a source host was failed.");
        set(r->source_port, _remotePort);
    }
    if (!setText(r->destination_path, _destination)) failed(r, "Setting a destination path was failed.");
    for (const std::string& source : _sources) {
        if (!addText(r->source_paths, source)) failed(r, "Adding source to a sequence in the request was failed.");
    }
    setBool(r->ahead_listing, ahead);
    setBool(r->copy_in_recursive, true);
    setBool(r->copy_hidden, showHidden);
    // Either condition alone lets dot entries through. With _keepDotEntries true and showHidden
    // false, copy_hidden is false and yet names starting with a dot are not excluded.
    setBool(r->no_copy_file_start_in_dot, !_keepDotEntries && !showHidden);
    setBool(r->no_copy_directory_start_in_dot, !_keepDotEntries && !showHidden);
    setBool(r->no_dead_symbolic_link, !showHidden);
    setBool(r->no_copy_empty_directory, false);
    if (_upload) setBool(r->notify_ack_seq, true);
    set(r->fail_action, static_cast<uint32_t>(22));
    // Has to follow the shared fields, because it writes some of them again:
    // no_copy_empty_directory, set to false above, takes its final value from 0x200 there.
    if (_synchronise) {
        _createOperationSetupRsyncCompatible(r);
    } else {
        setBool(r->copy_symbolic_link, o.hasFlags(0x40));
        setBool(r->follow_symbolic_link, o.hasFlags(0x80));
        set(r->overwrite_mode, static_cast<uint32_t>(o.hasFlags(0x1) ? 11 : 12));
        setBool(r->verify_payload, false);
        // The path and the resuming mark go together; without a path neither is written.
        if (!o.resumeInfoPath().empty()) {
            if (!setText(r->resuming_info_path, o.resumeInfoPath())) {
                failed(r, "Adding resume_info_path in the request was failed.");
            }
            setBool(r->resuming, true);
        }
        setBool(r->use_file_filter, o.hasFlags(0x4));
        setBool(r->skip_zyr_file, o.hasFlags(0x100));
    }
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// The untyped pointer must be the transfer create request, since it is cast back unchecked. When a
// text is refused the request is already released as the exception leaves, so the caller must not
// touch it again.
void ZyrTerminalProxyClientTransfer::_createOperationSetupRsyncCompatible(void* request) {
    auto* r = static_cast<Request*>(request);
    const fs::KobZyrTransferOptions& o = _options;
    setBool(r->sync_ex, true);
    setBool(r->sync_ex_rsync_compat, true);
    setBool(r->copy_in_recursive, true);
    setBool(r->sync_ex_and_includes, false);
    // With 0x40 set, files equal in both time and size are no longer excluded.
    const bool ignoreTimes = o.hasFlags(0x40);
    setBool(r->sync_ex_include_modified_newer, false);
    setBool(r->sync_ex_include_modified_ident, false);
    setBool(r->sync_ex_include_modified_older, false);
    // The starting point takes in files of the same and of different size alike, leaving it to the
    // exclusion below to drop those whose time matches too. The branches that follow narrow this
    // down.
    setBool(r->sync_ex_include_size_ident, true);
    setBool(r->sync_ex_include_size_different, true);
    setBool(r->sync_ex_exclude_modified_size_ident, !ignoreTimes);
    // This branch wins over 0x2: with 0x22 set, 0x2 changes nothing. Times now decide through
    // newer and identical, and equal size is no longer a reason to include a file.
    if (o.hasFlags(0x20)) {
        setBool(r->sync_ex_include_modified_newer, true);
        setBool(r->sync_ex_include_modified_ident, true);
        setBool(r->sync_ex_include_size_ident, false);
        if (ignoreTimes) {
            // With times ignored as well, a different size is no reason either, and the checksum
            // flag 0x80 is not read.
            setBool(r->sync_ex_include_size_different, false);
        } else {
            setBool(r->sync_ex_exclude_modified_older, true);
            setBool(r->sync_ex_use_checksum, o.hasFlags(0x80));
        }
    } else if (o.hasFlags(0x2)) {
        // Size alone decides here: of the include rules only the different size stays true. The
        // checksum flag is not looked at in this branch.
        setBool(r->sync_ex_exclude_modified_size_ident, false);
        setBool(r->sync_ex_include_size_ident, false);
    } else if (!ignoreTimes) {
        // Reached only without 0x20, 0x2 and 0x40. With 0x40 alone no branch is taken and the
        // checksum argument is not written.
        setBool(r->sync_ex_use_checksum, o.hasFlags(0x80));
    }
    setBool(r->sync_ex_ignore_existing, o.hasFlags(0x100));
    setBool(r->sync_ex_ignore_new, o.hasFlags(0x4));
    set(r->sync_ex_maximum_file_size, static_cast<uint64_t>(o.maxSize()));
    set(r->sync_ex_minimum_file_size, static_cast<uint64_t>(o.minSize()));
    setBool(r->no_copy_empty_directory, o.hasFlags(0x200));
    // A listing that transfers nothing (an estimate) deletes nothing either.
    const bool deletes = o.hasFlags(0x8) && !o.hasFlags(0x10);
    // 0x8 alone gives true, while 0x18 gives false because 0x10 asks for no content.
    setBool(r->sync_ex_delete_extraneous_from_destination, deletes);
    if (deletes) setBool(r->sync_ex_delete_during, true);
    // A user map implies keeping the owner, even without the flag; the group map on the next line
    // works the same way.
    const bool owner = o.hasFlags(0x4000000) || !o.usermap().empty();
    const bool group = o.hasFlags(0x8000000) || !o.groupmap().empty();
    // Stands for all the parts below it, so it must be true as soon as one of them is. A group map
    // alone sets this and preserve_group, while preserve_permission_mode stays false.
    setBool(r->preserve_permission,
            o.hasFlags(0x100000) || o.hasFlags(0x1000000) || o.hasFlags(0x2000000) || owner || group);
    setBool(r->preserve_permission_mode, o.hasFlags(0x1000000));
    setBool(r->preserve_executability, o.hasFlags(0x2000000));
    setBool(r->preserve_owner, owner);
    setBool(r->preserve_group, group);
    setBool(r->preserve_modified, o.hasFlags(0x100000));
    setBool(r->preserve_permission_timestamps_on_dir_exit, o.hasFlags(0x100000));
    // Inverted: names are used unless 0x40000000 asks otherwise.
    setBool(r->preserve_by_names, !o.hasFlags(0x40000000));
    setBool(r->preserve_modified_for_dir, o.hasFlags(0x200000));
    setBool(r->preserve_modified_for_link, o.hasFlags(0x400000));
    // An empty text is skipped, which leaves the argument as created rather than set to nothing.
    // The two maps below follow the same rule.
    if (!o.chmod().empty() && !setText(r->mode_modifiers, o.chmod())) failed(r, "Setting chmod was failed.");
    if (!o.usermap().empty() && !setText(r->usermap, o.usermap())) failed(r, "Setting usermap was failed.");
    if (!o.groupmap().empty() && !setText(r->groupmap, o.groupmap())) failed(r, "Setting groupmap was failed.");
    if (o.hasFlags(0x800000)) {
        setBool(r->sync_ex_backup, true);
        // Unlike chmod and the maps, the folder and the suffix are passed on even when empty, once
        // backups are asked for.
        if (!setText(r->sync_ex_backup_dir, o.backupDir())) failed(r, "Setting a backup directory was failed.");
        if (!setText(r->sync_ex_backup_suffix, o.backupSuffix())) failed(r, "Setting a backup suffix was failed.");
    }
    setBool(r->sync_ex_inplace, o.hasFlags(0x400));
    setBool(r->sync_ex_partial, o.hasFlags(0x800));
    setBool(r->sync_ex_devices, o.hasFlags(0x10000000));
    setBool(r->sync_ex_specials, o.hasFlags(0x20000000));
    setBool(r->sync_ex_make_filelinks, o.hasFlags(0x8000));
    setBool(r->sync_ex_make_dirlinks, o.hasFlags(0x8000));
    setBool(r->copy_symbolic_link, o.hasFlags(0x20000));
    // 0x20000 sets both copying and following of links, 0x40000 only the following.
    setBool(r->follow_symbolic_link, o.hasFlags(0x20000) || o.hasFlags(0x40000));
    setBool(r->sync_ex_copy_unsafe_links, o.hasFlags(0x80000));
    setBool(r->sync_ex_safe_links, o.hasFlags(0x10000));
    // Filters are added one by one in the order of the options' list.
    for (const std::string& filter : o.filters()) {
        if (!addText(r->filters, filter)) failed(r, "Adding filter to a sequence in the request was failed.");
    }
}

// ---- assembling events (the receiver thread)

uint16_t ZyrTerminalProxyClientTransfer::notifyData(__ZYRTPIPC_DATA* data) {
    // 0 means taken and 127 refused. The datum is released here only when it was taken; after a
    // refusal it still belongs to the caller.
    uint16_t result = 127;
    switch (data->data_type) {
        case ZYRTPIPC_DATA_TYPE_UINT32:
            result = _notifyDataArgUint32(reinterpret_cast<ZYRTPIPC_DataArgUint32*>(data)->value);
            break;
        case ZYRTPIPC_DATA_TYPE_UINT64:
            result = _notifyDataArgUint64(reinterpret_cast<ZYRTPIPC_DataArgUint64*>(data)->value);
            break;
        case ZYRTPIPC_DATA_TYPE_NTS: {
            const auto* text = reinterpret_cast<ZYRTPIPC_DataArgNTS*>(data);
            // An unset or null text becomes an empty string, so that the handler can build a
            // std::string from it without a check.
            result = _notifyDataArgNTS(text->unset || text->value == nullptr ? "" : text->value);
            break;
        }
        default:
            return 127;
    }
    // Comes after the handlers, since the text pointer leads into this datum; they have copied it
    // into the event by now.
    if (result == 0) messages::releaseData(data);
    return result;
}

namespace {

// The family whose flags tell of single files (start, payload, end, failure) and of the run's
// outcome.
bool isFileCommand(uint8_t command) {
    return command == 4 || command == 5;
}
// The family whose flags tell of accepted totals, accepted folders, listings and a recording path.
bool isOperationCommand(uint8_t command) {
    return command == 0x14 || command == 0x15;
}

}  // namespace

// A 32-bit value normally opens a new event. The one exception is a file failure under assembly,
// which takes it as its source index and then waits for the name.
uint16_t ZyrTerminalProxyClientTransfer::_notifyDataArgUint32(uint32_t value) {
    if (_current != nullptr) {
        if (_current->flags == 0x02 && isFileCommand(_current->command)) {
            _current->sourceIndex = value;
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint32 file_failed (source_index=%u).", value);
            return 0;
        }
        // No other event takes a 32-bit value after its signal word: this is
        // the next one, and the engine broke the current one off. It is
        // dropped, so that it never swallows the events after it.
        qInfo("kob::zyrtpc::transfer::notify_uint32 dropped [incomplete, %02X%02X, next %08X].", _current->command,
              _current->flags, value);
        // Done before the new word is checked, so the broken-off event is gone even when that word
        // is refused.
        _dropCurrent();
    }
    // The word holds the command in its top byte, the flags in the next and a reason in the low 16
    // bits. 0x04022C11 is command 4, flags 0x02, reason 0x2C11.
    const auto command = static_cast<uint8_t>(value >> 24);
    const auto flags = static_cast<uint8_t>(value >> 16);
    if (isFileCommand(command)) {
        // These are the flags _handleEvent has a case for. One let through here without a case
        // there would end the transfer with its fatal error.
        if (flags != 0x02 && flags != 0x04 && flags != 0x08 && flags != 0x20 && flags != 0x40 && flags != 0x80) {
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint32 skipped [unexpected_flags1].");
            return 127;
        }
    } else if (isOperationCommand(command)) {
        if (flags != 0x04 && flags != 0x08 && flags != 0x40 && flags != 0x80) {
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint32 skipped [unexpected_flags2].");
            return 127;
        }
    } else {
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint32 skipped [%s].",
                command == 3 ? "unexpected_path" : "unexpected_cmd");
        return 127;
    }
    // Out of memory refuses the word instead of throwing on the receiver thread.
    auto* event = new (std::nothrow) Event();
    if (event == nullptr) {
        qInfo("kob::zyrtpc::transfer::notify_uint32 skipped [new_event_fail].");
        return 127;
    }
    event->command = command;
    event->flags = flags;
    _current = event;
    qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint32 event_created (cmd=0x%02X, flags=0x%02X).", command, flags);
    if (isFileCommand(command)) {
        if (flags == 0x02) {
            // The cast keeps only the low 16 bits, the reason.
            event->reason = static_cast<uint16_t>(value);
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint32 file_failed (reason=0x%04X).", event->reason);
        }
        // The run's outcome carries no values, so the event is whole with its signal word alone.
        if (flags == 0x04 || flags == 0x08) _pushEvent(nullptr);
    }
    return 0;
}

uint16_t ZyrTerminalProxyClientTransfer::_notifyDataArgUint64(uint64_t value) {
    Event* e = _current;
    // A value without an event, such as the rest of a dropped one, is taken and thrown away.
    // Returning 0 lets notifyData release it.
    if (e == nullptr || e->flags == 0) {
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 skipped [unexpected_state_or_flags].");
        return 0;
    }
    // Sizes and counts are below 2^63: a larger one would be read as a
    // negative number and summed into the progress. Its event is dropped.
    if (value > uint64_t(std::numeric_limits<int64_t>::max())) {
        qInfo("kob::zyrtpc::transfer::notify_uint64 dropped [out_of_range, %02X%02X].", e->command, e->flags);
        _dropCurrent();
        return 0;
    }
    if (isFileCommand(e->command)) return _fileValue(*e, value);
    if (isOperationCommand(e->command)) return _operationValue(*e, value);
    qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 skipped [unexpected_path1].");
    return 127;
}

// The pointer must be cleared as well, because null is how the next value knows that no event is
// open.
void ZyrTerminalProxyClientTransfer::_dropCurrent() {
    delete _current;
    _current = nullptr;
}

// The reference is _current itself. _dropCurrent deletes it, and _pushEvent gives it to the
// worker, which may free it at once, so nothing may read it after either call.
uint16_t ZyrTerminalProxyClientTransfer::_fileValue(Event& e, uint64_t value) {
    // The flag is tested first, so that only payload counts are charged against the bound, not the
    // size in a file's start.
    if (e.flags == 0x20 && !_byteBound.take(static_cast<int64_t>(value))) {
        // A count beyond the files the run told of is refused as one
        // beyond the 64-bit range is: the row never shows more bytes
        // written than its files hold.
        qInfo("kob::zyrtpc::transfer::notify_uint64 dropped [beyond_file_sizes, %02X%02X, %llu].", e.command, e.flags,
              static_cast<unsigned long long>(value));
        _dropCurrent();
        return 0;
    }
    // The bound learns of the started file before the event is queued, and so before the payload
    // counts that follow are checked.
    if (e.flags == 0x80) _byteBound.fileStarted(static_cast<int64_t>(value));
    if (e.flags == 0x80 || e.flags == 0x20) {
        e.size1 = static_cast<int64_t>(value);
        qCDebug(kobLog,
                e.flags == 0x80 ? "kob::zyrtpc::transfer::notify_uint64 file_size=%lld."
                                : "kob::zyrtpc::transfer::notify_uint64 payload_bytes=%lld.",
                static_cast<long long>(e.size1));
        // The size closes a start event, so the name must have come before it; a name arriving
        // later would find no event open.
        _pushEvent(nullptr);
        return 0;
    }
    qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 skipped [unexpected_flags1].");
    return 127;
}

// An acceptance notice takes three values, the third being the number of names to follow. The
// folder and listing notices are whole after two.
uint16_t ZyrTerminalProxyClientTransfer::_operationValue(Event& e, uint64_t value) {
    if (e.flags == 0x80) {
        if (e.valuesReceived == 0) {
            e.size1 = static_cast<int64_t>(value);
            // The bound is told as soon as the first value arrives, without waiting for the names
            // that may still follow.
            _byteBound.filesAccepted(e.size1);
        } else if (e.valuesReceived == 1) {
            e.size2 = static_cast<int64_t>(value);
        } else if (e.valuesReceived == 2) {
            e.size3 = value;
        } else {
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 skipped [unexpected_path2].");
            // Refusing a fourth value leaves the event open, so the announced names can still
            // complete it.
            return 127;
        }
        // The count also guards the names: _notifyDataArgNTS accepts none before it has reached 3.
        ++e.valuesReceived;
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 file_accepted size%d=%lld.", e.valuesReceived,
                static_cast<long long>(value));
        // No names announced: the notice is whole with its totals.
        if (e.valuesReceived == 3 && e.size3 == 0) _pushEvent(nullptr);
        return 0;
    }
    if (e.flags == 0x40 || e.flags == 0x08) {
        if (e.valuesReceived == 0) {
            e.size1 = static_cast<int64_t>(value);
            // Of these two notices only the listing feeds the bound; the one for folders does not.
            if (e.flags == 0x08) _byteBound.listed(e.size1);
            ++e.valuesReceived;
            return 0;
        }
        if (e.valuesReceived == 1) {
            e.size2 = static_cast<int64_t>(value);
            ++e.valuesReceived;
            // The count is raised before this call because the event may already be freed when it
            // returns.
            _pushEvent(nullptr);
            return 0;
        }
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 skipped [%s].",
                e.flags == 0x40 ? "unexpected_path3" : "unexpected_path4");
        return 127;
    }
    qCDebug(kobLog, "kob::zyrtpc::transfer::notify_uint64 skipped [unexpected_flags2].");
    return 127;
}

uint16_t ZyrTerminalProxyClientTransfer::_notifyDataArgNTS(const char* text) {
    Event* e = _current;
    // As with 64-bit values, a text left over from a dropped event is taken and discarded.
    if (e == nullptr || e->flags == 0) {
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str skipped [unexpected_state_or_flags].");
        return 0;
    }
    if (isFileCommand(e->command)) {
        if (e->flags == 0x80) {
            // Only stored: the size that follows makes the start event whole.
            e->name = text;
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str start str=%s.", text);
            return 0;
        }
        if (e->flags == 0x02 || e->flags == 0x40) {
            e->name = text;
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str %s str=%s.", e->flags == 0x02 ? "file_failed" : "end",
                    text);
            // For a failure and for a file's end the name is the last part, so it completes the
            // event.
            _pushEvent(nullptr);
            return 0;
        }
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str skipped [unexpected_flags1].");
        return 127;
    }
    if (isOperationCommand(e->command)) {
        if (e->flags == 0x80) {
            // A name before the count, or beyond it, is none of the announced.
            if (e->valuesReceived < 3 || e->names.size() >= e->size3) {
                qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str skipped [unexpected_names].");
                return 127;
            }
            e->names.emplace_back(text);
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str file_accepted str=%s.", text);
            // With two names announced, the first leaves the event open and the second queues it.
            if (e->names.size() >= e->size3) _pushEvent(nullptr);
            return 0;
        }
        if (e->flags == 0x04) {
            e->name = text;
            qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str record_path str=%s.", text);
            _pushEvent(nullptr);
            return 0;
        }
        qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str skipped [unexpected_flags2].");
        return 127;
    }
    qCDebug(kobLog, "kob::zyrtpc::transfer::notify_str skipped [unexpected_path].");
    return 127;
}

// Null stands for the event being assembled, and does nothing when there is none. Once queued, the
// event belongs to the worker.
void ZyrTerminalProxyClientTransfer::_pushEvent(Event* event) {
    std::lock_guard<std::mutex> lock(_queueLock);
    if (event == nullptr) {
        if (_current == nullptr) return;
        event = _current;
    }
    _queue.push_back(event);
    // Cleared before the lock is released, so that the receiver keeps no pointer to an event the
    // worker may delete. An event passed in explicitly leaves the one under assembly alone.
    if (event == _current) _current = nullptr;
    _queueSignal.notify_one();
}

void ZyrTerminalProxyClientTransfer::wake() {
    {
        std::lock_guard<std::mutex> lock(_queueLock);
        // Set under the lock so that a wake arriving between the waiter's check and its sleep is
        // not lost. It also lasts until a later wait finds it.
        _woken = true;
    }
    _queueSignal.notify_one();
}

// A wake ends the wait without an event; it counts once, when the queue is
// empty, and handleEvents and the next one's error check look at its cause.
ZyrTerminalProxyClientTransfer::Event* ZyrTerminalProxyClientTransfer::_pollEvent(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(_queueLock);
    // The condition is tested again at each wake-up, so a spurious one does not end the wait. Null
    // stands for a time-out and for a wake alike.
    if (!_queueSignal.wait_for(lock, wait, [this] { return !_queue.empty() || _woken; })) return nullptr;
    if (_queue.empty()) {
        _woken = false;
        return nullptr;
    }
    // Ownership passes to the caller with the pointer.
    Event* event = _queue.front();
    _queue.pop_front();
    return event;
}

// ---- the worker thread

bool ZyrTerminalProxyClientTransfer::handleEvents(fs::KobZyrTransferProgress* progress, bool& completed, bool& failed,
                                                  bool& aborted, std::chrono::milliseconds wait) {
    // Errors are looked at before waiting, so the cause of a wake that ended the previous call's
    // wait shows up here. The three result flags are only ever raised, not cleared, so the caller
    // must start them as false.
    handleErrors();
    // Every event already queued is handled in this call, so that a busy
    // transfer costs its worker no round trip per event.
    bool handled = false;
    // Only the first poll may wait. With three events queued, the first is taken, the next two are
    // polled with no wait, and the fourth poll returns null and ends the loop.
    while (Event* event = _pollEvent(handled ? std::chrono::milliseconds(0) : wait)) {
        handled = true;
        // Frees the event even when its handling throws.
        const std::unique_ptr<Event> owned(event);
        _handleEvent(event, progress, completed, failed);
    }
    // The cancellation is looked at whether or not events came: a transfer
    // whose notices come more often than the wait is cancelled all the same.
    _handleAbort(progress, aborted);
    // True says events were handled, and aborted may be set in the same call.
    if (handled) return true;
    // An abort outranks an outcome seen earlier, which is then not reported by this call.
    if (aborted) return false;
    // Catches an end that was seen while more events were still queued: _handleEvent left the flag
    // down then, and the first call that finds nothing to handle raises it.
    if (_completedSeen) completed = true;
    if (_failedSeen) failed = true;
    return false;
}

namespace {

// The log's name of the step that handles an event of the command and flags.
const char* handlingStepOf(uint8_t command, uint8_t flags) {
    // Used for the log only; the handling itself is chosen in _handleEvent.
    if (isFileCommand(command)) {
        switch (flags) {
            case 0x80:
                return "handle_evt_start_file_transfer";
            case 0x40:
                return "handle_evt_end_file_transfer";
            case 0x20:
                return "handle_evt_payload_transferred";
            case 0x08:
                return "handle_evt_completed";
            case 0x04:
                return "handle_evt_failed";
            case 0x02:
                return "handle_evt_file_failed";
            default:
                return "handle_evt_unknown";
        }
    }
    switch (flags) {
        case 0x80:
            return "handle_evt_files_accepted";
        case 0x40:
            return "handle_evt_dirs_accepted";
        case 0x08:
            return "handle_evt_listed";
        case 0x04:
            return "handle_evt_record_path";
        default:
            return "handle_evt_unknown";
    }
}

// The engine's reason for a file the user chose not to overwrite.
// The engine's remark on a file it sent as listed though it grew meanwhile,
// told after the file's end.
constexpr uint16_t kReasonGrownWhileSent = 0x2C11;

}  // namespace

// Progress may be null: the event is then used up without a report, and only the run's outcome is
// still recorded.
void ZyrTerminalProxyClientTransfer::_handleEvent(Event* e, fs::KobZyrTransferProgress* progress, bool& completed,
                                                  bool& failed) {
    qCDebug(kobLog, "kob::zyrtpc::transfer::%s (cmd=0x%02X, flags=0x%02X) ...", handlingStepOf(e->command, e->flags),
            e->command, e->flags);
    if (isFileCommand(e->command)) {
        switch (e->flags) {
            case 0x80:
                if (progress != nullptr) {
                    progress->setFile(e->name);
                    // The event carries one size, which serves as both the local and the transfer
                    // size.
                    progress->setLocalSize(e->size1);
                    progress->setTransferSize(e->size1);
                    progress->setTransferringFile(true);
                }
                return;
            case 0x40:
                if (progress != nullptr) {
                    progress->setTransferringFile(false);
                    progress->onTransferCompleted(e->name);
                }
                return;
            case 0x20:
                if (progress != nullptr) progress->addTransferred(e->size1);
                return;
            case 0x08: {
                _completedSeen = true;
                std::lock_guard<std::mutex> lock(_queueLock);
                // The end is held back while events are queued behind it, so that a late notice is
                // still told. The lock is needed because the receiver may be adding one at this
                // moment.
                if (_queue.empty()) completed = true;
                return;
            }
            case 0x04: {
                _failedSeen = true;
                std::lock_guard<std::mutex> lock(_queueLock);
                // The same rule as for completion: a failure with events behind it is only
                // remembered, and reported by a later idle call.
                if (_queue.empty()) failed = true;
                return;
            }
            case 0x02:
                // A file the user chose not to overwrite is no error but is
                // told all the same, so that the detail lists it as skipped;
                // one that grew while it was sent was sent, with a warning.
                if (e->reason == kReasonGrownWhileSent) {
                    if (progress != nullptr) progress->onTransferGrown(e->name);
                } else if (!ZyrpReasonCodes::isFailure(e->reason) &&
                           e->reason != ZyrpReasonCodes::REASON_NOT_CONFIRMED_OVERWRITE) {
                    qCDebug(kobLog, "kob::zyrtpc::transfer::handle_evt_file_failed skipped [reason_is_no_error].");
                } else if (progress != nullptr) {
                    progress->onTransferFailed(e->name, e->reason);
                }
                return;
            default:
                break;
        }
    } else if (isOperationCommand(e->command)) {
        switch (e->flags) {
            case 0x80:
                if (progress != nullptr) {
                    progress->onFilesAccepted(e->size1, e->size2, e->size3);
                    progress->onFilesAcceptedFileNames(e->names);
                }
                return;
            case 0x40:
                if (progress != nullptr) progress->onFilesAcceptedDir(e->size1, e->size2);
                return;
            case 0x08:
                if (progress != nullptr) progress->onListed(e->size1, e->size2);
                return;
            case 0x04:
                if (progress != nullptr) progress->notifyRecordingPath(e->name);
                return;
            default:
                break;
        }
    }
    // The receiver refuses commands and flags without a case above, so this is reached only when
    // the two lists no longer match.
    ZyrTerminalProxyClient::throwFatal("Unknown event on transfer.", false);
}

void ZyrTerminalProxyClientTransfer::_handleAbort(fs::KobZyrTransferProgress* progress, bool& aborted) {
    // Without a progress object there is nobody to cancel, and an abort is tried once only.
    if (_abortPerformed || progress == nullptr || !progress->wasCanceled()) return;
    qDebug("kob::zyrtpc::transfer::handle_abort ...");
    // Set before the attempt, so that an abort that failed is not tried again by the next call.
    _abortPerformed = true;
    // A failure that lost the engine stays marked as a disconnection, so
    // that the session knows its engine is gone.
    try {
        abortOnce();
    } catch (const fs::KobFileSystemException& e) {
        qInfo("kob::zyrtpc::transfer::handle_abort skipped [%s].", e.what());
        // Replaces the caught exception with the abort's own message, carrying over only whether
        // the engine was lost.
        ZyrTerminalProxyClient::throwFatal("Abort of file transfer was failed.", e.disconnected());
    } catch (...) {
        qInfo("kob::zyrtpc::transfer::handle_abort skipped [exception].");
        ZyrTerminalProxyClient::throwFatal("Abort of file transfer was failed.", false);
    }
    progress->setTransferringFile(false);
    aborted = true;
    qDebug("kob::zyrtpc::transfer::handle_abort done.");
}

void ZyrTerminalProxyClientTransfer::abortOnce() {
    // Held during the whole abort, so a second caller waits for the first and then shares its
    // outcome.
    std::lock_guard<std::mutex> lock(_abortLock);
    if (_abortTold) {
        // A later caller gets the same failure as the first, instead of taking the abort for done.
        // This is checked before the shutdown mark, so it holds during a shutdown too.
        if (_abortFailure) std::rethrow_exception(_abortFailure);
        return;
    }
    // A run the worker shuts down has ended in the engine already, which
    // holds it only for the answer of its open question: the abort would
    // reach the engine behind the shutdown, and the shutdown waits for that
    // answer, which waited for the abort, until the engine was given up as
    // not answering. The question's no goes at once.
    if (_shuttingDown) return;
    // Marked before the call, so that an abort that throws still counts as told.
    _abortTold = true;
    try {
        onAbort(0x9FFD, true);
    } catch (...) {
        _abortFailure = std::current_exception();
        throw;
    }
}

void ZyrTerminalProxyClientTransfer::shutdownRun() {
    {
        // After an abort under way, which the engine answers at once while
        // nothing of the transfer waits before it.
        std::lock_guard<std::mutex> lock(_abortLock);
        // Taking the lock waits for a running abort to finish; from here on a first abortOnce
        // returns without reaching the engine.
        _shuttingDown = true;
    }
    // Called with the lock released, so that an abortOnce from another thread returns at once
    // instead of blocking until the shutdown is over.
    shutdown(false);
}

// Empties the queue and makes the caller the owner of the events, which it must delete. The event
// still being assembled stays where it is.
std::deque<ZyrTerminalProxyClientTransfer::Event*> ZyrTerminalProxyClientTransfer::takeQueuedEvents() {
    std::lock_guard<std::mutex> lock(_queueLock);
    std::deque<Event*> taken;
    taken.swap(_queue);
    return taken;
}

}  // namespace zyrtpc
