/*
 * Turns a transfer's option words, verb and paths into settings and runs it in one of three ways:
 * as a tools API command, as an operation of an open terminal session, or on the framework's
 * transfer endpoint. The words are parsed into the object's fields first, and each run then copies
 * those fields into the settings type its way needs. Templates hold what the settings types have
 * in common, while the rest is written once for the endpoint and once for the tools API. The
 * endpoint way builds its settings in layers, where a later layer replaces values of an earlier
 * one, so the order of the calls matters there. The endpoint and terminal runs take the session
 * settings from here too, and all three end by printing the record file's path, if there is one,
 * and returning the exit code.
 */
#include "testsupport/client/ClientTransfer.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/tools-api/settings/ZyrTransferCommandProperties.h"
#include "engine/tools-api/_spi/ZyrCommandSpis.h"
#include "engine/tools-api/settings/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "sefo/_std/log.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientCredentials.h"
#include "testsupport/client/ClientResultLines.h"
#include "testsupport/client/SecretOnce.h"
#include "testsupport/TransferBlockSizes.h"

namespace zyrtest {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::node::ZyrnInitiatorTransferProperties;
using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;

namespace {

// Deleter for the unique_ptr in _run, so that the log handler is released on each way out of it,
// exceptions included.
struct ReleaseLog {
    void operator()(SEFOLogHandler* handler) const { SEFOLogHandlerRelease(handler); }
};

// Matches the whole name, case included. On false, mode is left as it was, so a wrong word does
// not disturb the mode set before.
bool parseMode(const std::string& name, ZyrdtCopyMode& mode) {
    static const std::pair<const char*, ZyrdtCopyMode> modes[] = {
        {"ALLCOPY", ZyrdtCopyMode::ALLCOPY},         {"UPDATE", ZyrdtCopyMode::UPDATE}, {"DIFF", ZyrdtCopyMode::DIFF},
        {"DIFF_STRICT", ZyrdtCopyMode::DIFF_STRICT}, {"SYNC", ZyrdtCopyMode::SYNC},
    };
    for (const auto& [text, value] : modes) {
        if (name == text) {
            mode = value;
            return true;
        }
    }
    return false;
}

// The saving of keep-on-abort, partial-dir=DIR and temp-dir=DIR: sent to the receiving
// side, which names its temporary files as ".NAME.XXXXXX" beside the
// destination, for every file.
constexpr bool EXCHANGE = true;
constexpr uint16_t RANDOM_SUFFIX = 6;
constexpr int64_t EVERY_FILE = 0;

// The tools API's numbers of the digests and ciphers, by the names the
// option words give.
int32_t digestId(const std::string& name) {
    // A digest's number is its position here, so the order is part of the interface: DIGM_SHA256_
    // at position 1 gives 1, DIGM_MD5_ at position 6 gives 6. An entry put in the middle would
    // shift the numbers of those after it.
    static const std::string* const names[] = {
        &Vocabulary::DIGM_NONE_,   &Vocabulary::DIGM_SHA256_, &Vocabulary::DIGM_SHA160_, &Vocabulary::DIGM_SHA512_,
        &Vocabulary::DIGM_SHA384_, &Vocabulary::DIGM_SHA224_, &Vocabulary::DIGM_MD5_,    &Vocabulary::DIGM_MM32_,
        &Vocabulary::DIGM_MM128_,  &Vocabulary::DIGM_XXH3_,   &Vocabulary::DIGM_XXH128_, &Vocabulary::DIGM_XXH64_,
        &Vocabulary::DIGM_XXH32_,
    };
    for (size_t id = 0; id < std::size(names); ++id) {
        if (*names[id] == name) return static_cast<int32_t>(id);
    }
    // No position is negative, so -1 cannot be confused with a digest's number.
    return -1;
}

// The numbers have gaps, so unlike the digests each name is paired with its own. The names are the
// same seven that setCipher chooses from; a cipher added there needs its number here, or the tools
// API ways get -1 for it.
int32_t cryptId(const std::string& name) {
    static const std::pair<const std::string*, int32_t> ids[] = {
        {&Vocabulary::CRPTM_PLAIN_, 0},
        {&Vocabulary::CRPTM_AES128_CBC_HMAC_, 2},
        {&Vocabulary::CRPTM_AES128_CBC_VMAC_, 5},
        {&Vocabulary::CRPTM_AES128_CTR_HMAC_, 11},
        {&Vocabulary::CRPTM_AES128_CTR_VMAC_, 14},
        {&Vocabulary::CRPTM_AES256_GCM_, 19},
        {&Vocabulary::CRPTM_AES128_GCM_, 20},
    };
    for (const auto& [text, id] : ids) {
        if (*text == name) return id;
    }
    return -1;
}

// The desktop client's synchronisation settings of a run like rsync -a's:
// a file is sent unless its size and modification time both match, links
// are made as links (-l), of files and of folders alike, and modes are
// kept (-p), of what is there already too.
template <class Settings>
void applySync(Settings& p) {
    // Must run before _applyMirroring, which switches some of these settings off again for
    // size-only; in the other order they would be switched back on.
    p.setSyncEx(true);
    p.setSyncExRsyncCompatible(true);
    p.setSyncExMakeFilelinks(true);
    p.setSyncExMakeDirlinks(true);
    p.setSyncExIncludeSizeIdent(true);
    p.setSyncExIncludeSizeDifferent(true);
    p.setSyncExExcludeModifiedSizeIdent(true);
    p.setPreservePermission(true);
    p.setPreservePermissionMode(true);
    p.setPreserveModified(true);
    // Writing files into a directory changes its modification time, so a directory's own time can
    // only be kept if it is set once its contents are done.
    p.setPreservePermissionTimestampsOnDirectoryExit(true);
}

// owners=U:G as the owner and group numbers the receiver gives; nothing
// for an empty or malformed value.
template <class Settings>
void applyOwners(Settings& p, const std::string& owners) {
    unsigned owner = 0;
    unsigned group = 0;
    // sscanf returns how many numbers it converted: "1000:100" gives 2 and both are applied,
    // "1000" gives 1 and an empty string EOF, and then neither is. Owner and group are thus set
    // together or not at all.
    if (std::sscanf(owners.c_str(), "%u:%u", &owner, &group) != 2) return;
    p.setUsingOwnerNumber(true);
    p.setOwnerNumber(owner);
    p.setUsingGroupNumber(true);
    p.setGroupNumber(group);
}

}  // namespace

bool ClientTransfer::isVerb(const char* word) {
    return std::strcmp(word, "upload") == 0 || std::strcmp(word, "download") == 0;
}

bool ClientTransfer::parseOption(const char* word) {
    // The assignment's value is true, so each of these lines sets its field and reports the word
    // as taken in one step.
    if (isFlag(word, "recursive")) return _recursive = true;
    if (isFlag(word, "perms")) return _perms = true;
    if (isFlag(word, "sync")) return _sync = true;
    if (isFlag(word, "delete")) return _delete = true;
    if (isFlag(word, "delete-before")) return _deleteBefore = true;
    if (isFlag(word, "delete-after")) return _deleteAfter = true;
    if (isFlag(word, "stats")) return _stats = true;
    if (isFlag(word, "progress")) return _progress = true;
    if (isFlag(word, "inplace")) return _inplace = true;
    if (isFlag(word, "acks")) return _acks = true;
    if (isFlag(word, "copy-links")) return _copyLinks = true;
    if (isFlag(word, "skip")) return _skip = true;
    if (isFlag(word, "keep-on-abort")) return _keepOnAbort = true;
    if (isFlag(word, "allow-downgrade")) return _allowDowngrade = true;
    if (isFlag(word, "checksum")) return _checksum = true;
    if (isFlag(word, "size-only")) return _sizeOnly = true;
    if (isFlag(word, "links")) return _links = true;
    std::string mode;
    if (isText(word, "filter", mode)) {
        // Rules are collected in the order given, and _applyMirroring passes them on in that
        // order. It counts, as rsync lets the first matching rule decide.
        _filters.push_back(mode);
        return true;
    }
    // A mode= word with an unknown name makes the whole word fail, just like a word that is no
    // option.
    if (isText(word, "mode", mode)) return parseMode(mode, _mode);
    // The chain stops at the first name that fits, and the value goes straight into that option's
    // field.
    return isText(word, "digest", _digest) || isText(word, "record", _record) || isText(word, "resume", _resume) ||
           isText(word, "partial-dir", _partialDirectory) || isText(word, "temp-dir", _temporaryDirectory) ||
           isText(word, "files-from", _filesFrom) || isText(word, "owners", _owners) || isText(word, "info", _info);
}

bool ClientTransfer::setOperands(const char* verb, const std::vector<std::string>& paths) {
    // Checked before any field is changed, so a refused line leaves the object as it was. It also
    // makes sure that back() and end() - 1 below have an element to stand on.
    if (paths.size() < 2) return false;
    // Anything but "upload" counts as a download here, so callers should have asked isVerb first.
    _upload = std::strcmp(verb, "upload") == 0;
    // The paths a, b and c become the sources a and b and the destination c. Sources set earlier
    // are replaced, not added to.
    _sources.assign(paths.begin(), paths.end() - 1);
    _destination = paths.back();
    return true;
}

bool ClientTransfer::setCipher(uint8_t code) {
    // The search converts each name to its code and compares, so the codes themselves are not
    // repeated here. Without a match _cipher keeps its former value.
    static const std::string* const names[] = {
        &Vocabulary::CRPTM_PLAIN_,           &Vocabulary::CRPTM_AES128_CBC_HMAC_, &Vocabulary::CRPTM_AES128_CBC_VMAC_,
        &Vocabulary::CRPTM_AES128_CTR_HMAC_, &Vocabulary::CRPTM_AES128_CTR_VMAC_, &Vocabulary::CRPTM_AES128_GCM_,
        &Vocabulary::CRPTM_AES256_GCM_,
    };
    for (const std::string* name : names) {
        if (Vocabulary::toCipherTransformationOnTransport(*name) == code) {
            _cipher = *name;
            return true;
        }
    }
    return false;
}

ZyrnInitiatorTransferProperties ClientTransfer::_transferOptions(const std::string& host, uint16_t port) const {
    // Holds only what belongs to the transfer; run adds the connection, the session and the saving
    // afterwards. _fill makes the corresponding choices for the tools API, so a change to an
    // option's meaning usually concerns both.
    ZyrnInitiatorTransferProperties p;
    // The server is the destination of an upload and the source of a
    // download.
    if (_upload) {
        p.setDstHost(host);
        p.setDstPort(port);
    } else {
        p.setSrcHost(host);
        p.setSrcPort(port);
    }
    for (const std::string& source : _sources) p.addSource(source);
    p.setDestination(_destination);
    // The tools API's default: a source directory named without a trailing
    // "/" is created inside an existing destination directory.
    p.setUseProperCopyAndSync(true);
    p.setCopyInRecursive(_recursive);
    p.setCopyMode(_mode);
    p.setCopySymbolicLink(_copyLinks);
    // Without skip nothing is set, and the settings' own default decides what a failure does.
    if (_skip) p.setFailActionMode(_zyr::driver::transfer::ZyrdtFailActionMode::SKIP);
    if (_perms) {
        p.setPreservePermission(true);
        p.setPreservePermissionTimestampsOnDirectoryExit(true);
    }
    if (_sync) applySync(p);
    if (_delete) p.setSyncExDeleteExtraneousFromDestination(true);
    if (_deleteBefore) p.setSyncExDeleteBefore(true);
    if (_deleteAfter) p.setSyncExDeleteAfter(true);
    if (_inplace) p.setSyncExInplace(true);
    if (_acks) p.setNotifyAckSeq(true);
    // Comes after applySync on purpose, since checksum and size-only refine what sync has set.
    _applyMirroring(p);
    applyOwners(p, _owners);
    if (!_filesFrom.empty()) p.setSyncExFilesFrom(_filesFrom);
    if (!_resume.empty()) p.setResuming(true, _resume, false);
    return p;
}

void ClientTransfer::applySession(_zyr::node::ZyrnInitiatorProperties& p, const std::string& user,
                                  const ClientCredentials& credentials, bool deflate) const {
    p.setUsername(user);
    credentials.applyTo(p);
    p.addCharacterTransferEncoding("UTF8");
    p.addDigestMethod(_digest);
    p.addCryptMethod(_cipher);
    p.setCompress(deflate);
    p.setCompressHeader(deflate);
    p.setCompressContent(deflate);
    p.setEarlierServerSecurityDowngradeAllowed(_allowDowngrade);
    applyTransferBlockSizes(p);
}

template <class Settings>
void ClientTransfer::_applySession(Settings& p, const std::string& user, const ClientCredentials& credentials,
                                   bool deflate) const {
    constexpr int32_t UTF8 = 1;
    p.setUsername(user);
    credentials.applyTo(p);
    // Each list is emptied before its one entry is added, so that the session offers this
    // transfer's encoding, digest and cipher and none that the settings came with.
    p.clearTransportCharacterEncodings();
    p.addTransportCharacterEncoding(UTF8);
    p.clearDigestMethods();
    p.addDigestMethod(digestId(_digest));
    p.clearCryptMethods();
    p.addCryptMethod(cryptId(_cipher));
    p.setCompress(deflate);
    p.setCompressHeader(deflate);
    p.setCompressContent(deflate);
}

// This overload and the next give other files something to call: the template behind them is
// defined only here, where both settings types are complete.
void ClientTransfer::applySession(zyr::terminal::ZyrTerminalConnectProperties& p, const std::string& user,
                                  const ClientCredentials& credentials, bool deflate) const {
    _applySession(p, user, credentials, deflate);
}

void ClientTransfer::applySession(zyr::command::ZyrCommandProperties& p, const std::string& user,
                                  const ClientCredentials& credentials, bool deflate) const {
    _applySession(p, user, credentials, deflate);
}

void ClientTransfer::_applySaving(_zyr::node::ZyrnProperties& p) const {
    // Any one of the three options turns the temporary files on. With none of them the settings
    // stay untouched.
    if (!_keepOnAbort && _partialDirectory.empty() && _temporaryDirectory.empty()) return;
    // With partial-dir=part alone, the directory goes in as "part", the keep-on-abort flag as
    // false and the flag after it as true. With temp-dir alone both flags are false.
    p.setAtomicLikeSaving(true, EXCHANGE, ".", "RAND", 0, RANDOM_SUFFIX, _temporaryDirectory, _partialDirectory,
                          EVERY_FILE, _keepOnAbort, !_partialDirectory.empty(), false);
}

template <class Make>
uint16_t ClientTransfer::_run(ZyrnInitiatorTransferProperties& p, const _zyr::node::ZyrnHandlers& handlers, Make make) {
    // digest=NONE leaves nothing to verify the contents with, so verification is on exactly when a
    // digest was chosen.
    p.setVerifyPayload(_digest != Vocabulary::DIGM_NONE_);
    // Declared before the questions and the endpoint, so that it is destroyed after them; the
    // settings get only a plain pointer to it.
    std::unique_ptr<SEFOLogHandler, ReleaseLog> record;
    if (!_record.empty()) {
        record.reset(SEFOLogHandlerCreate(_record.c_str(), nullptr, false, false, false));
        p.setOutputLogHandler(record.get());
    }
    // The earlier run's record, read with the number of sources of this run. The question handlers
    // are given a plain pointer to it, so it has to stay alive until the endpoint is done.
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputParser> earlier;
    if (!_resume.empty()) {
        earlier =
            _zyr::driver::transfer::ZyrdtOutputParser::createInstance(_resume, static_cast<uint32_t>(_sources.size()));
    }
    // The assignment that follows the creation goes through the base type, so it replaces only the
    // ZyrnHandlers part of the set, and what belongs to the transfer alone stays.
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> questions(
        _zyr::node::ZyrnTransferHandlers::createInstance(nullptr, nullptr, nullptr, nullptr, earlier.get(), nullptr,
                                                         handlers.getPassphraseInputEventHandler(), nullptr));
    // The set is made without a proxy's question; the connection's goes in.
    static_cast<_zyr::node::ZyrnHandlers&>(*questions) = handlers;

    std::unique_ptr<_zyr::node::ZyrnEndPoint> point = make(p, questions.get());
    point->execute();
    // Read before the reset, which destroys the endpoint. Whatever its destruction still does is
    // then over before the exit line is printed.
    const uint16_t code = point->getExitCode();
    point.reset();
    printExit(code);
    return _printEnd(code);
}

uint16_t ClientTransfer::run(const std::string& host, const std::string& user,
                             const _zyr::node::ZyrnInitiatorProperties& connection,
                             const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers,
                             bool deflate, std::string& secret) {
    // The order of the next steps is fixed. Assigning connection replaces the whole initiator part
    // of p, so the user, credentials, digest and cipher can only be set after it, while the
    // transfer's own part, such as sources and destination, survives it.
    ZyrnInitiatorTransferProperties p = _transferOptions(host, connection.getPort());
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    applySession(p, user, credentials, deflate);
    // The saving settings are the node properties' too, which the
    // connection's settings replace: they come after them.
    _applySaving(p);
    // The answer is made before the wipe; the other way round it would be given a secret of zero
    // bytes. It lives on this stack frame, which outlasts the run that asks it.
    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    // A new set of handlers is made: the passphrase question goes to answer, and of the caller's
    // handlers only the proxy's is taken over.
    return _run(p, _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler()),
                [](ZyrnInitiatorTransferProperties& options, _zyr::node::ZyrnTransferHandlers* questions) {
                    return _zyr::node::ZyrnEndPointTransfer::build(options, nullptr, questions);
                });
}

template <class Settings>
void ClientTransfer::_fill(Settings& p, const std::string& host, uint16_t port) const {
    if (_upload) {
        p.setDestinationHost(host, port);
    } else {
        p.setSourceHost(host, port);
    }
    for (const std::string& source : _sources) p.addSource(source);
    p.setDestination(_destination);
    p.setCopyInRecursive(_recursive);
    // The tools API numbers the copy modes from 1.
    p.setCopyMode(static_cast<int32_t>(_mode) + 1);
    p.setCopySymbolicLink(_copyLinks);
    // The tools API's fail actions: 21 halts, 22 skips.
    if (_skip) p.setFailAction(22);
    if (_perms) {
        p.setPreservePermission(true);
        p.setPreservePermissionTimestampsOnDirectoryExit(true);
    }
    if (_sync) applySync(p);
    if (_delete) p.setSyncExDeleteExtraneousFromDestination(true);
    if (_deleteBefore) p.setSyncExDeleteBefore(true);
    if (_deleteAfter) p.setSyncExDeleteAfter(true);
    if (_stats) p.setSyncExRsyncCompatibleLogStats(true);
    if (_progress) p.setSyncExRsyncCompatibleLogProgress(true);
    if (!_info.empty()) p.setSyncExRsyncCompatibleLogInfoFlags(_info);
    if (_inplace) p.setSyncExInplace(true);
    if (_acks) p.setNotifyAckSeq(true);
    _applyMirroring(p);
    applyOwners(p, _owners);
    if (!_filesFrom.empty()) p.setSyncExFilesFrom(_filesFrom);
    if (!_resume.empty()) p.setResuming(true, _resume, false);
    p.setVerifyPayload(_digest != Vocabulary::DIGM_NONE_);
    // The same condition and values as in _applySaving, repeated because this setter takes one
    // argument fewer. The two should be changed together.
    if (_keepOnAbort || !_partialDirectory.empty() || !_temporaryDirectory.empty()) {
        p.setAtomicLikeSaving(true, EXCHANGE, ".", "RAND", 0, RANDOM_SUFFIX, _temporaryDirectory, _partialDirectory,
                              EVERY_FILE, _keepOnAbort, !_partialDirectory.empty());
    }
}

template <class Settings>
void ClientTransfer::_applyMirroring(Settings& p) const {
    if (_checksum) {
        // As the desktop client's rsync -a -c: the content alone decides.
        p.setSyncExIncludeModifiedNewer(false);
        p.setSyncExIncludeModifiedIdent(false);
        p.setSyncExIncludeModifiedOlder(false);
        p.setSyncExUseChecksum(true);
    }
    if (_sizeOnly) {
        // As the desktop client's --size-only: a file of the same size is
        // taken as up to date, whatever its time.
        p.setSyncExIncludeModifiedNewer(false);
        p.setSyncExIncludeModifiedIdent(false);
        p.setSyncExIncludeModifiedOlder(false);
        // Undoes what applySync switched on and leaves the different-size setting as it is: a file
        // of 100 bytes on both sides is passed over even if its time differs, while 100 against
        // 120 bytes is sent.
        p.setSyncExIncludeSizeIdent(false);
        p.setSyncExExcludeModifiedSizeIdent(false);
    }
    if (_links) {
        p.setSyncExMakeFilelinks(true);
        p.setSyncExMakeDirlinks(true);
    }
    for (const std::string& rule : _filters) p.addSyncExFilter(rule);
}

// Hands the code back unchanged, so that callers can print and return in one statement.
uint16_t ClientTransfer::_printEnd(uint16_t code) const {
    if (!_record.empty()) std::printf("record %s\n", _record.c_str());
    return code;
}

uint16_t ClientTransfer::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line, const std::string& host,
                               uint16_t port) const {
    using Settings = zyr::terminal::ZyrTerminalTransferOperationProperties;
    // Settings are made afresh for each operation, so nothing carries over from one script line to
    // the next. Digest and cipher are not chosen here, as they belong to the session that is
    // already open.
    std::unique_ptr<Settings> p(Settings::createInstance());
    _fill(*p, host, port);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(*p));
    return _printEnd(executePrinting(std::move(operation), line, [] {}));
}

uint16_t ClientTransfer::run(ClientCommand& command) const {
    // rsync's statistics, progress and messages go to the console, as a
    // command-line program's do.
    if (_stats || _progress || !_info.empty()) ZYRCLITerminalLogHandlerSetup();
    zyr::command::ZyrTransferCommandProperties p;
    // Has to come before _fill, which is given the host and port read back from p.
    command.applyTo(p);
    _fill(p, p.getHost(), p.getPort());
    // A source directory named without a trailing "/" is created inside an
    // existing destination directory, as in a terminal's session.
    p.setUseProperCopyAndSync(true);
    // p lives on this stack frame until execute has returned, so it outlasts the command made from
    // it.
    return _printEnd(command.execute(zyr::_spi::createCommandSpi(p), [] {}));
}

}  // namespace zyrtest
