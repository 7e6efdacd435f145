#include "testsupport/client/ClientTransfer.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/operations/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/interaction/ZyrpPassphraseInputEventHandler.h"
#include "engine/protocol/interaction/ZyrpPassphraseInputEventResponse.h"
#include "engine/protocol/interaction/ZyrpWipedString.h"
#include "engine/transfer/ZyrdtOutputParser.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "sefo/_std/log.h"
#include "testsupport/ProgramOption.h"
#include "testsupport/client/ClientCredentials.h"
#include "testsupport/TransferBlockSizes.h"

namespace zyrtest {

using _zyr::driver::transfer::ZyrdtCopyMode;
using _zyr::node::ZyrnInitiatorTransferProperties;
using Vocabulary = _zyr::driver::_session::VuriSessionNegotiationIntercepter;

namespace {

// The secret read from standard input (a password or a key's passphrase),
// given once to the first question and wiped when the transfer is over; a
// later question gets no answer.
class SecretOnce : public _zyr::proto::interaction::handler::ZyrpPassphraseInputEventHandler {
public:
    explicit SecretOnce(const std::string& secret) : _password(secret) {}

protected:
    sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(
        const _zyr::proto::interaction::ZyrpPassphraseInputEvent&) override {
        if (_asked) return nullptr;
        _asked = true;
        return _zyr::proto::interaction::ZyrpPassphraseInputEventResponse::createInstance(_password.str().c_str());
    }

private:
    _zyr::proto::interaction::ZyrpWipedString _password;
    bool _asked = false;
};

struct ReleaseLog {
    void operator()(SEFOLogHandler* handler) const { SEFOLogHandlerRelease(handler); }
};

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

}  // namespace

bool ClientTransfer::isVerb(const char* word) {
    return std::strcmp(word, "upload") == 0 || std::strcmp(word, "download") == 0;
}

bool ClientTransfer::parseOption(const char* word) {
    if (isFlag(word, "recursive")) return _recursive = true;
    if (isFlag(word, "perms")) return _perms = true;
    if (isFlag(word, "keep-on-abort")) return _keepOnAbort = true;
    std::string mode;
    if (isText(word, "mode", mode)) return parseMode(mode, _mode);
    return isText(word, "digest", _digest) || isText(word, "record", _record) || isText(word, "resume", _resume) ||
           isText(word, "partial-dir", _partialDirectory);
}

bool ClientTransfer::setOperands(const char* verb, const std::vector<std::string>& paths) {
    if (paths.size() < 2) return false;
    _upload = std::strcmp(verb, "upload") == 0;
    _sources.assign(paths.begin(), paths.end() - 1);
    _destination = paths.back();
    return true;
}

bool ClientTransfer::setCipher(uint8_t code) {
    static const std::string* const names[] = {
        &Vocabulary::CRPTM_PLAIN_,           &Vocabulary::CRPTM_AES128_CBC_HMAC_, &Vocabulary::CRPTM_AES128_CBC_VMAC_,
        &Vocabulary::CRPTM_AES128_CTR_HMAC_, &Vocabulary::CRPTM_AES128_GCM_,      &Vocabulary::CRPTM_AES256_GCM_,
    };
    for (const std::string* name : names) {
        if (Vocabulary::toCipherTransformationOnTransport(*name) == code) {
            _cipher = *name;
            return true;
        }
    }
    return false;
}

ZyrnInitiatorTransferProperties ClientTransfer::_transferOptions() const {
    ZyrnInitiatorTransferProperties p;
    for (const std::string& source : _sources) p.addSource(source);
    p.setDestination(_destination);
    // The tools API's default: a source directory named without a trailing
    // "/" is created inside an existing destination directory.
    p.setUseProperCopyAndSync(true);
    p.setCopyInRecursive(_recursive);
    p.setCopyMode(_mode);
    if (_perms) {
        p.setPreservePermission(true);
        p.setPreservePermissionTimestampsOnDirectoryExit(true);
    }
    if (!_resume.empty()) p.setResuming(true, _resume, false);
    return p;
}

uint16_t ClientTransfer::run(const std::string& host, const std::string& user,
                             const _zyr::node::ZyrnInitiatorProperties& connection,
                             const ClientCredentials& credentials, const _zyr::node::ZyrnHandlers& handlers,
                             bool deflate, std::string& secret) {
    ZyrnInitiatorTransferProperties p = _transferOptions();
    static_cast<_zyr::node::ZyrnInitiatorProperties&>(p) = connection;
    if (_upload) {
        p.setDstHost(host);
        p.setDstPort(connection.getPort());
    } else {
        p.setSrcHost(host);
        p.setSrcPort(connection.getPort());
    }
    p.setUsername(user);
    credentials.applyTo(p);
    p.addCharacterTransferEncoding("UTF8");
    p.addDigestMethod(_digest);
    p.setVerifyPayload(_digest != Vocabulary::DIGM_NONE_);
    p.addCryptMethod(_cipher);
    p.setCompress(deflate);
    p.setCompressHeader(deflate);
    p.setCompressContent(deflate);
    applyTransferBlockSizes(p);
    // The saving settings belong to the node properties, which the
    // connection's settings have just replaced.
    if (_keepOnAbort || !_partialDirectory.empty()) {
        // Sent to the receiving side, which names its temporary files as
        // ".NAME.XXXXXX" beside the destination.
        constexpr bool EXCHANGE = true;
        constexpr uint16_t RANDOM_SUFFIX = 6;
        constexpr int64_t EVERY_FILE = 0;
        p.setAtomicLikeSaving(true, EXCHANGE, ".", "RAND", 0, RANDOM_SUFFIX, "", _partialDirectory, EVERY_FILE,
                              _keepOnAbort, !_partialDirectory.empty(), false);
    }
    std::unique_ptr<SEFOLogHandler, ReleaseLog> record;
    if (!_record.empty()) {
        record.reset(SEFOLogHandlerCreate(_record.c_str(), nullptr, false, false, false));
        p.setOutputLogHandler(record.get());
    }
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputParser> earlier;
    if (!_resume.empty()) {
        earlier =
            _zyr::driver::transfer::ZyrdtOutputParser::createInstance(_resume, static_cast<uint32_t>(_sources.size()));
    }

    SecretOnce answer(secret);
    OPENSSL_cleanse(secret.data(), secret.size());
    std::unique_ptr<_zyr::node::ZyrnTransferHandlers> questions(_zyr::node::ZyrnTransferHandlers::createInstance(
        nullptr, nullptr, nullptr, nullptr, earlier.get(), nullptr, &answer, nullptr));
    // The set is made without a proxy's question; the connection's goes in.
    static_cast<_zyr::node::ZyrnHandlers&>(*questions) =
        _zyr::node::ZyrnHandlers(nullptr, &answer, nullptr, handlers.getWebSocketProxyAuthHandler());

    std::unique_ptr<_zyr::node::ZyrnEndPointTransfer> point =
        _zyr::node::ZyrnEndPointTransfer::build(p, nullptr, questions.get());
    point->execute();
    const uint16_t code = point->getExitCode();
    point.reset();
    std::printf("exit 0x%04X\n", static_cast<unsigned>(code));
    if (!_record.empty()) std::printf("record %s\n", _record.c_str());
    return code;
}

}  // namespace zyrtest
