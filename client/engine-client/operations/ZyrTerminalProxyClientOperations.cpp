/*
 * Builds the engine's requests for file, directory and listing operations, and takes in the data
 * that a raw listing and a working directory query send back. Each createInstance stores its
 * arguments in a new proxy and then runs a create function, which fills a request from them and
 * makes the round trip. For a raw listing, notifyData assembles messages and queues them under a
 * lock, while nextLine takes them in batches, hands out the lines and gives the used messages back
 * for reuse. The working directory goes the same way in small: notifyData stores it under a lock
 * and start waits for it.
 */
#include "client/engine-client/operations/ZyrTerminalProxyClientOperations.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <QScopeGuard>

#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/ZyrTerminalProxyClientWorkingCheck.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientRequestFields.h"
#include "zyrtpipc/commands.h"

namespace zyrtpc {

using namespace fields;

namespace {

// The proxy made and created; its creation failure deletes it.
template <class Proxy, class Fill>
Proxy* created(ZyrTerminalProxyClientHandler* handler, uint16_t terminalId, Fill fill) {
    // A failed allocation gives null instead of an exception, so a caller of createInstance has to
    // test the pointer.
    Proxy* proxy = new (std::nothrow) Proxy(handler, terminalId);
    if (proxy == nullptr) return nullptr;
    // The proxy is a raw pointer, so an exception out of fill would leak it without this guard.
    // Once the guard is dismissed, the caller owns the proxy.
    auto undo = qScopeGuard([&] { delete proxy; });
    // fill sets the fields first and runs the create function last, because that function reads
    // the request's values from the fields.
    fill(*proxy);
    undo.dismiss();
    return proxy;
}

}  // namespace

// ---- link

ZyrTerminalProxyClientLink* ZyrTerminalProxyClientLink::createInstance(ZyrTerminalProxyClientHandler* handler,
                                                                       fs::KobZyrSessionConfiguration*,
                                                                       uint16_t terminalId,
                                                                       const std::string& linkNameOrDirectory,
                                                                       const std::string& target, bool symbolic) {
    return created<ZyrTerminalProxyClientLink>(handler, terminalId, [&](ZyrTerminalProxyClientLink& p) {
        p._linkNameOrDirectory = linkNameOrDirectory;
        p._target = target;
        p._symbolic = symbolic;
        p._createOperation();
    });
}

void ZyrTerminalProxyClientLink::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateLink,
                             "Creating command request of operation to create link was failed.");
    // The shared steps take the general request type, so the pointer is cast for them; the
    // operation's own fields are set through the typed pointer in between, before the round trip
    // sends them.
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // No force: an existing file of the link's name is refused, never
    // replaced by the link (nothing asks the user first).
    setBool(r->force, false);
    setBool(r->symbolic, _symbolic);
    if (!setSequence(r->targets, {_target})) failed(r, "Adding point to to a sequence in the request was failed.");
    if (!setText(r->link_name_or_directory, _linkNameOrDirectory)) {
        failed(r, "Setting a link name or directory was failed.");
    }
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- make directory

ZyrTerminalProxyClientMakeDirectory* ZyrTerminalProxyClientMakeDirectory::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, uint16_t terminalId,
    const std::string& path, bool parents) {
    return created<ZyrTerminalProxyClientMakeDirectory>(handler, terminalId,
                                                        [&](ZyrTerminalProxyClientMakeDirectory& p) {
                                                            p._path = path;
                                                            p._parents = parents;
                                                            p._createOperation();
                                                        });
}

void ZyrTerminalProxyClientMakeDirectory::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateMkd,
                             "Creating command request of operation to create mkd was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // The field is written only when parents are wanted; otherwise it keeps the value the request
    // was created with.
    if (_parents) setBool(r->parents, true);
    if (!setSequence(r->paths, {_path})) failed(r, "Adding directory name to a sequence in the request was failed.");
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- remove

ZyrTerminalProxyClientRemove* ZyrTerminalProxyClientRemove::createInstance(ZyrTerminalProxyClientHandler* handler,
                                                                           fs::KobZyrSessionConfiguration*,
                                                                           uint16_t terminalId,
                                                                           const std::list<std::string>& targets) {
    return created<ZyrTerminalProxyClientRemove>(handler, terminalId, [&](ZyrTerminalProxyClientRemove& p) {
        p._targets = targets;
        p._createOperation();
    });
}

void ZyrTerminalProxyClientRemove::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateRemove,
                             "Creating command request of operation to create remove was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // The caller has no say in these two: createInstance has no parameter for them, so each
    // removal asks for force and recursion, also when the list names a directory.
    setBool(r->force, true);
    setBool(r->recursive, true);
    // The whole list travels in one request, so three targets make one operation and one round
    // trip, not three.
    if (!setSequence(r->targets, _targets)) failed(r, "Setting a file name was failed.");
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- rename and move

ZyrTerminalProxyClientRename* ZyrTerminalProxyClientRename::createInstance(ZyrTerminalProxyClientHandler* handler,
                                                                           fs::KobZyrSessionConfiguration* c,
                                                                           uint16_t terminalId,
                                                                           const std::string& source,
                                                                           const std::string& destination) {
    // Naming the list type selects the overload below. Passing the plain string on would call this
    // same function again without end.
    return createInstance(handler, c, terminalId, std::list<std::string>{source}, destination);
}

ZyrTerminalProxyClientRename* ZyrTerminalProxyClientRename::createInstance(ZyrTerminalProxyClientHandler* handler,
                                                                           fs::KobZyrSessionConfiguration*,
                                                                           uint16_t terminalId,
                                                                           const std::list<std::string>& sources,
                                                                           const std::string& destination) {
    return created<ZyrTerminalProxyClientRename>(handler, terminalId, [&](ZyrTerminalProxyClientRename& p) {
        p._sources = sources;
        p._destination = destination;
        p._createOperation();
    });
}

// Force spares the user the engine's question about a write-protected
// target; no-overwrite, which the engine honours first, keeps an existing
// destination.
void ZyrTerminalProxyClientRename::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateRename,
                             "Creating command request of operation to create rename was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    setBool(r->force, true);
    setBool(r->no_overwrite, true);
    if (!setText(r->destination, _destination)) failed(r, "Setting new file name was failed.");
    if (!setSequence(r->sources, _sources)) failed(r, "Adding file name to a sequence in the request was failed.");
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- change working directory

ZyrTerminalProxyClientChangeWorkingDirectory* ZyrTerminalProxyClientChangeWorkingDirectory::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, uint16_t terminalId,
    const std::string& path) {
    return created<ZyrTerminalProxyClientChangeWorkingDirectory>(handler, terminalId,
                                                                 [&](ZyrTerminalProxyClientChangeWorkingDirectory& p) {
                                                                     p._path = path;
                                                                     p._createOperation();
                                                                 });
}

void ZyrTerminalProxyClientChangeWorkingDirectory::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateCwd,
                             "Creating command request of operation to create cwd was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // The path is sent as it was given, relative or absolute; nothing is resolved on this side.
    if (!setText(r->new_work_dir, _path)) failed(r, "Setting new working directory was failed.");
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- change attributes

ZyrTerminalProxyClientChangeAttribute* ZyrTerminalProxyClientChangeAttribute::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, uint16_t terminalId,
    const std::string& path, bool recursive, bool useModePlus, uint16_t modePlus, bool useModeMinus, uint16_t modeMinus,
    bool useOwnerUidNum, uint32_t uidNum, bool useOwnerGidNum, uint32_t gidNum, bool useOwnerUidStr,
    const std::string& uidStr, bool useOwnerGidStr, const std::string& gidStr) {
    return created<ZyrTerminalProxyClientChangeAttribute>(handler, terminalId,
                                                          [&](ZyrTerminalProxyClientChangeAttribute& p) {
                                                              p._path = path;
                                                              p._recursive = recursive;
                                                              p._useModePlus = useModePlus;
                                                              p._modePlus = modePlus;
                                                              p._useModeMinus = useModeMinus;
                                                              p._modeMinus = modeMinus;
                                                              p._useOwnerUidNum = useOwnerUidNum;
                                                              p._uidNum = uidNum;
                                                              p._useOwnerGidNum = useOwnerGidNum;
                                                              p._gidNum = gidNum;
                                                              p._useOwnerUidStr = useOwnerUidStr;
                                                              p._uidStr = uidStr;
                                                              p._useOwnerGidStr = useOwnerGidStr;
                                                              p._gidStr = gidStr;
                                                              p._createOperation();
                                                          });
}

void ZyrTerminalProxyClientChangeAttribute::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateChattr,
                             "Creating command request of operation to create chattr was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // Each optional value is sent whether or not its use flag is set. A uid of 0 that is meant and
    // a uid that was not given look the same in the number field, and only the flag beside it
    // tells them apart.
    setBool(r->recursive, _recursive);
    setBool(r->use_mode_plus, _useModePlus);
    set(r->mode_plus, static_cast<uint32_t>(_modePlus));
    setBool(r->use_mode_minus, _useModeMinus);
    set(r->mode_minus, static_cast<uint32_t>(_modeMinus));
    setBool(r->use_owner_uid_num, _useOwnerUidNum);
    set(r->uid_num, _uidNum);
    setBool(r->use_owner_gid_num, _useOwnerGidNum);
    set(r->gid_num, _gidNum);
    setBool(r->use_owner_uid_str, _useOwnerUidStr);
    // The text is set even when its flag is false, so a failure to set it ends in failed for an
    // unused name too.
    if (!setText(r->uid_str, _uidStr)) failed(r, "Setting UID string was failed.");
    setBool(r->use_owner_gid_str, _useOwnerGidStr);
    if (!setText(r->gid_str, _gidStr)) failed(r, "Setting GID string was failed.");
    if (!setSequence(r->paths, {_path})) failed(r, "Adding file name to a sequence in the request was failed.");
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- copy at the server

ZyrTerminalProxyClientRemoteOperation* ZyrTerminalProxyClientRemoteOperation::createInstanceToTransferAtRemote(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, uint16_t terminalId,
    const std::string& source, const std::string& destination) {
    return created<ZyrTerminalProxyClientRemoteOperation>(handler, terminalId,
                                                          [&](ZyrTerminalProxyClientRemoteOperation& p) {
                                                              p._source = source;
                                                              p._destination = destination;
                                                              p._createTransferOperationAtRemote();
                                                          });
}

// The nested transfer asks before it overwrites, and nobody answers a
// question of the server's own transfer yes: an existing destination stays.
void ZyrTerminalProxyClientRemoteOperation::_createTransferOperationAtRemote() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateRop,
                             "Creating command request of operation to create rop was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // The copy is described in the nested transfer part, so its paths and options are set under
    // r->transfer and not in the request itself.
    setBool(r->use_transfer, true);
    set(r->transfer.overwrite_mode, static_cast<uint32_t>(11));
    // Recursion and kept permissions are fixed for this copy; createInstance offers no parameter
    // to turn them off.
    setBool(r->transfer.copy_in_recursive, true);
    setBool(r->transfer.preserve_permission, true);
    if (!setText(r->transfer.destination_path, _destination)) failed(r, "Setting a destination path was failed.");
    if (!addText(r->transfer.source_paths, _source)) {
        failed(r, "Adding file name to a sequence in the request was failed.");
    }
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

// ---- raw listing messages

ZyrTerminalProxyClientListRawMessage* ZyrTerminalProxyClientListRawMessage::createInstance() {
    // Null when the allocation fails; _nextMessage passes that on and notifyData answers 127 for
    // it.
    return new (std::nothrow) ZyrTerminalProxyClientListRawMessage();
}

ZyrTerminalProxyClientListRawMessage::~ZyrTerminalProxyClientListRawMessage() = default;

// Messages are reused, so every value has to go back to its start, or an old path or exit code
// would show in the next message. A kind of 0 in _flags means that the message waits for its
// signal word, and _received counts the values taken after it.
void ZyrTerminalProxyClientListRawMessage::clear() {
    _flags = 0;
    _fileIndex = 0;
    _host.clear();
    _port = 0;
    _path.clear();
    _exitCode = 0;
    _text.clear();
    _received = 0;
}

// A file-determined message takes its index, host, port and path in this
// order, each once (an index or port of 0 and an empty text are values
// like any other), so that the signal word after it is never taken for one
// of its values.
uint16_t ZyrTerminalProxyClientListRawMessage::notifyUint32(uint32_t value, bool& complete) {
    // Cleared before anything else, so that a refused value never leaves a true behind in the
    // caller's variable.
    complete = false;
    if (_flags == 0) {
        // The kind sits in bits 16 to 23 and the low 16 bits can carry an exit code: 0x01100002
        // gives kind 0x10 and exit code 2. The top byte is cut off by the cast and not checked
        // here; notifyData looks at it before it opens a message.
        const auto flags = static_cast<uint8_t>(value >> 16);
        // A kind of message nobody reads would wait for values for good.
        if (flags != 0x01 && flags != 0x08 && flags != 0x10 && flags != 0x20 && flags != 0x40 && flags != 0x80) {
            return 127;
        }
        _flags = flags;
        if (_flags & 0x10) _exitCode = static_cast<uint16_t>(value);
        // Four kinds are complete with the signal word alone. Kind 0x01 still waits for one text
        // and kind 0x40 for its four values.
        complete = (_flags & (0x08 | 0x10 | 0x20 | 0x80)) != 0;
        return 0;
    }
    // _received says which value is next: the index is taken at 0, the host at 1, the port at 2
    // and the path at 3. A value that comes out of turn gets 127 and changes nothing in the
    // message.
    if (_flags == 0x40 && _received == 0) {
        _fileIndex = value;
        _received = 1;
        return 0;
    }
    return 127;
}

uint16_t ZyrTerminalProxyClientListRawMessage::notifyUint16(uint16_t value, bool& complete) {
    complete = false;
    // A count of 2 means that index and host are in. At any other count, or in a message of
    // another kind, a 16-bit value is refused.
    if (_flags == 0x40 && _received == 2) {
        _port = value;
        _received = 3;
        return 0;
    }
    return 127;
}

uint16_t ZyrTerminalProxyClientListRawMessage::notifyNTS(const char* text, bool& complete) {
    complete = false;
    // A null text counts as an empty one, since a string must not be assigned from a null pointer.
    // notifyData passes null for a text that is marked unset.
    if (text == nullptr) text = "";
    if (_flags == 0x40) {
        if (_received == 1) {
            _host = text;
            _received = 2;
            return 0;
        }
        // The path is the last of the four values, so a message of kind 0x40 becomes complete here
        // and nowhere earlier.
        if (_received == 3) {
            _path = text;
            _received = 4;
            complete = true;
            return 0;
        }
        return 127;
    }
    if (_flags == 0x01 && _received == 0) {
        _text = text;
        _received = 1;
        complete = true;
        return 0;
    }
    return 127;
}

// ---- raw listing

ZyrTerminalProxyClientListRaw* ZyrTerminalProxyClientListRaw::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, uint16_t terminalId,
    const std::string& path, const std::string& commandOptions, bool queryCommandName) {
    return created<ZyrTerminalProxyClientListRaw>(handler, terminalId, [&](ZyrTerminalProxyClientListRaw& p) {
        p._path = path;
        p._commandOptions = commandOptions;
        p._queryCommandName = queryCommandName;
        p._createOperation();
    });
}

ZyrTerminalProxyClientListRaw::~ZyrTerminalProxyClientListRaw() {
    // A message is in exactly one place at a time: under assembly, queued, taken, read, spare or
    // free. The moves between them keep to that, so each message is deleted once. A new container
    // for messages has to be emptied here as well. No lock is taken, so neither notifyData nor
    // nextLine may still be running.
    delete _current;
    for (auto* message : _queue) delete message;
    for (auto* message : _taken) delete message;
    for (auto* message : _read) delete message;
    for (auto* message : _spare) delete message;
    for (auto* message : _free) delete message;
}

void ZyrTerminalProxyClientListRaw::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreateListRaw,
                             "Creating command request of operation to create ls was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    setBool(r->query_command_name, _queryCommandName);
    // Empty options, like an empty path below, leave the request's field as it was created instead
    // of sending an empty entry.
    if (!_commandOptions.empty() && !setText(r->command_options, _commandOptions)) {
        failed(r, "Setting an option to the request was failed.");
    }
    if (!_path.empty() && !setSequence(r->paths, {_path})) {
        failed(r, "Adding a directory name to a sequence in the request was failed.");
    }
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

namespace {
// The lines a wake of the reader carries at least. A listing's lines come
// far faster than one wake each could take them; fewer wait for the
// reader's next look, at most a millisecond away (nextLine), unless the
// reader sleeps.
constexpr size_t kLinesPerWake = 256;
}  // namespace

ZyrTerminalProxyClientListRawMessage* ZyrTerminalProxyClientListRaw::_nextMessage() {
    // _free is used by the receiving side alone and needs no lock. Only when it runs out is the
    // lock taken, to swap in everything the reader has given back through _spare, so one lock
    // serves a whole batch of messages. If that is empty too, a new message is made.
    if (_free.empty()) {
        std::lock_guard<std::mutex> lock(_queueLock);
        _free.swap(_spare);
    }
    if (_free.empty()) return ZyrTerminalProxyClientListRawMessage::createInstance();
    ZyrTerminalProxyClientListRawMessage* message = _free.back();
    _free.pop_back();
    // A reused message still has its old kind, and notifyUint32 takes a signal word only while the
    // kind is 0.
    message->clear();
    return message;
}

void ZyrTerminalProxyClientListRaw::_pushCurrentMessage() {
    std::lock_guard<std::mutex> lock(_queueLock);
    // Read while _current still points at the message; the pointer is given up to the queue just
    // below.
    const bool line = _current->getFlags() == 0x01;
    _queue.push_back(_current);
    _current = nullptr;
    // An exit or any other message that is no line wakes the reader at once. Ten lines that come
    // during the reader's short look send no signal; the 256th does. _readerAsleep is read under
    // the lock under which the reader sets it, so a line cannot slip in unnoticed just before the
    // reader falls asleep.
    if (!line || _queue.size() >= kLinesPerWake || _readerAsleep) _queueSignal.notify_one();
}

// Returns 0 when the data was taken, and then it has been released here. On 127 the data was
// refused and is not released, so it stays with the caller.
uint16_t ZyrTerminalProxyClientListRaw::notifyData(__ZYRTPIPC_DATA* data) {
    bool complete = false;
    uint16_t result = 127;
    switch (data->data_type) {
        case ZYRTPIPC_DATA_TYPE_UINT32: {
            const uint32_t value = reinterpret_cast<ZYRTPIPC_DataArgUint32*>(data)->value;
            if (_current == nullptr) {
                // With no message open, only a word with the top byte 0x01 opens one. Any other
                // 32-bit value, such as 0x02000005, is skipped and still counts as taken.
                if ((value >> 24) != 0x01) {
                    messages::releaseData(data);
                    return 0;
                }
                _current = _nextMessage();
                if (_current == nullptr) return 127;
            }
            result = _current->notifyUint32(value, complete);
            if (result != 0 && (value >> 24) == 0x01 && _current->getFlags() != 0) {
                // A signal word while a message still waits for its values:
                // the engine broke that one off. It is dropped, so that it
                // never swallows the messages after it.
                qInfo("kob::zyrtpc::list_raw::notify_data dropped [incomplete, %02X, next %08X].", _current->getFlags(),
                      value);
                // With the kind back at 0 the same word is now read as a signal. If 0x01100003
                // comes while a path is awaited, the half-filled message is dropped and the object
                // becomes a complete exit message with code 3.
                _current->clear();
                result = _current->notifyUint32(value, complete);
            }
            break;
        }
        case ZYRTPIPC_DATA_TYPE_UINT16:
            if (_current == nullptr) return 127;
            result = _current->notifyUint16(reinterpret_cast<ZYRTPIPC_DataArgUint16*>(data)->value, complete);
            break;
        case ZYRTPIPC_DATA_TYPE_NTS: {
            if (_current == nullptr) return 127;
            const auto* text = reinterpret_cast<ZYRTPIPC_DataArgNTS*>(data);
            result = _current->notifyNTS(text->unset ? nullptr : text->value, complete);
            break;
        }
        default:
            return 127;
    }
    // A refused value leaves _current open with what it has, so the value it waits for can still
    // follow.
    if (result != 0) return result;
    // The message has its own copy of the text by now, so the data can go before the reader sees
    // the message.
    messages::releaseData(data);
    if (complete) _pushCurrentMessage();
    return 0;
}

void ZyrTerminalProxyClientListRaw::wake() {
    {
        // Set under the lock, so that a reader which has just found _woken false cannot miss the
        // signal before it begins to wait.
        std::lock_guard<std::mutex> lock(_queueLock);
        _woken = true;
    }
    _queueSignal.notify_one();
}

// Returns false once the listing has ended, and true for a line or for a time-out. timedOut is
// only ever set to true here, so the caller has to clear it before each call.
bool ZyrTerminalProxyClientListRaw::nextLine(std::string& line, bool& timedOut, std::chrono::milliseconds wait) {
    for (;;) {
        if (_finished) return false;
        // Lines of a batch already taken are handed out without the lock; it is needed only when
        // the batch is used up.
        if (_taken.empty()) {
            std::unique_lock<std::mutex> lock(_queueLock);
            // While lines come the reader looks again a millisecond later
            // and takes what came meanwhile; a look that finds nothing puts
            // it to sleep until the receiver's next message wakes it.
            // A wake (the engine lost) ends the sleep as a time-out would.
            const auto until = std::chrono::steady_clock::now() + wait;
            if (_queue.empty() && !_woken) {
                _queueSignal.wait_for(lock, std::min(wait, std::chrono::milliseconds(1)));
            }
            if (_queue.empty()) {
                _readerAsleep = true;
                // The end time was fixed before the short look, so both waits together keep to the
                // caller's limit: of 50 ms about 49 are left after a look of 1 ms.
                _queueSignal.wait_until(lock, until, [this] { return !_queue.empty() || _woken; });
                _readerAsleep = false;
            }
            if (_queue.empty()) {
                // The wake is used up only when nothing is queued. If messages are there, they are
                // handed out first and the wake still ends a later look.
                _woken = false;
                timedOut = true;
                return true;
            }
            // _taken is empty at this point, so the swap takes all queued messages and leaves the
            // queue empty. The messages of the batch before are done with, their text copied out,
            // and go back for reuse under the same lock.
            _taken.swap(_queue);
            _spare.insert(_spare.end(), _read.begin(), _read.end());
            _read.clear();
        }
        ZyrTerminalProxyClientListRawMessage* message = _taken.front();
        _taken.pop_front();
        _read.push_back(message);
        switch (message->getFlags()) {
            case 0x01: {
                line = message->getText();
                // One line break is cut off: a text of "abc" and a line break gives "abc", and a
                // line break alone gives an empty line, which is not the end of the listing.
                if (!line.empty() && line.back() == '\n') line.pop_back();
                return true;
            }
            case 0x10:
                _exitCode = message->getExitCode();
                _hasExitCode = true;
                // Later calls return false at once, even if messages are left in _taken; the
                // destructor deletes those.
                _finished = true;
                return false;
            case 0x20:
            case 0x40:
            case 0x80:
                // These kinds carry neither a line nor the end. The loop starts over, and if it
                // has to look at the queue again, the wait counts from the beginning.
                continue;
            default:
                // Of the kinds that notifyUint32 lets in, only 0x08 comes here. It ends the
                // listing without touching the exit code or _hasExitCode.
                _finished = true;
                return false;
        }
    }
}

// ---- print working directory

ZyrTerminalProxyClientPrintWorkingDirectory* ZyrTerminalProxyClientPrintWorkingDirectory::createInstance(
    ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration*, uint16_t terminalId) {
    return created<ZyrTerminalProxyClientPrintWorkingDirectory>(
        handler, terminalId, [&](ZyrTerminalProxyClientPrintWorkingDirectory& p) { p._createOperation(); });
}

void ZyrTerminalProxyClientPrintWorkingDirectory::_createOperation() {
    auto* r = createdRequest(ZYRTPIPC_CreateCmdReqOperationCreatePwd,
                             "Creating command request of operation to create pwd was failed.");
    _setupCreateOperation(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r), false, false, false, std::string(), false);
    // Asks for the logical path, in which symbolic links passed on the way keep their names, and
    // not for the physical one with the links resolved.
    setBool(r->logical, true);
    setBool(r->physical, false);
    _createOperationRoundTrip(reinterpret_cast<__ZYRTPIPC_CMD_REQ*>(r));
}

bool ZyrTerminalProxyClientPrintWorkingDirectory::start() {
    if (!ZyrTerminalProxyClientOperation::start()) return false;
    // Fixed once before the loop, so that neither wakes nor answers that the operation still works
    // can stretch it.
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ZyrTerminalProxyClient::responseTimeoutMs);
    // The caller sleeps until the directory comes, a wake (the engine lost)
    // or the check's next question is due: an operation that stopped
    // without telling a directory never will, and its result tells why.
    ZyrTerminalProxyClientWorkingCheck check;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_directoryLock);
            // Sleeps until the earlier of the limit and the next question. The first sleep lasts
            // about 1 ms; after three answers that the operation works, the pause is 8 ms.
            _directorySignal.wait_until(lock, std::min(limit, std::chrono::steady_clock::now() + check.untilDue()),
                                        [this] { return !_workingDirectory.empty() || _woken; });
            // The directory is looked at before the wake, so one that has come counts even if the
            // wait was ended by a wake.
            if (!_workingDirectory.empty()) return true;
            _woken = false;
        }
        // The lock is already released here. Errors are handled and the engine is asked without
        // it, so notifyData can store the directory meanwhile.
        handleErrors();
        if (check.due()) {
            if (!isWorking()) {
                // The directory may have come after the wait ended and before the operation
                // stopped, so it is looked at once more. Only if it is still missing does start
                // return false.
                std::lock_guard<std::mutex> lock(_directoryLock);
                return !_workingDirectory.empty();
            }
            check.stillWorking();
        }
        // Reached when the operation has not been found stopped and no directory was seen; past
        // the limit this ends the wait with a fatal error instead of another round.
        if (std::chrono::steady_clock::now() >= limit) {
            ZyrTerminalProxyClient::throwFatal("The ZYR terminal proxy does not tell the working directory.", false);
        }
    }
}

void ZyrTerminalProxyClientPrintWorkingDirectory::wake() {
    {
        std::lock_guard<std::mutex> lock(_directoryLock);
        _woken = true;
    }
    _directorySignal.notify_one();
}

std::string ZyrTerminalProxyClientPrintWorkingDirectory::getWorkingDirectory() {
    // The caller gets a copy made under the lock, since notifyData may be assigning the string at
    // the same time.
    std::lock_guard<std::mutex> lock(_directoryLock);
    return _workingDirectory;
}

uint16_t ZyrTerminalProxyClientPrintWorkingDirectory::notifyData(__ZYRTPIPC_DATA* data) {
    if (data->data_type == ZYRTPIPC_DATA_TYPE_NTS) {
        const auto* text = reinterpret_cast<ZYRTPIPC_DataArgNTS*>(data);
        {
            std::lock_guard<std::mutex> lock(_directoryLock);
            // An unset or null text leaves the directory as it was, and start goes on waiting
            // until its check or its limit ends the wait.
            if (!text->unset && text->value != nullptr) _workingDirectory = text->value;
        }
        _directorySignal.notify_one();
        messages::releaseData(data);
        return 0;
    }
    if (data->data_type == ZYRTPIPC_DATA_TYPE_UINT32) {
        const uint32_t value = reinterpret_cast<ZYRTPIPC_DataArgUint32*>(data)->value;
        // The range covers the words with the top byte 0x02. 0x02000001 is released and dropped as
        // taken, while 0x01100000 falls through to 127 and is not released.
        if (value >= 0x02000000u && value <= 0x02FFFFFFu) {
            messages::releaseData(data);
            return 0;
        }
    }
    return 127;
}

}  // namespace zyrtpc
