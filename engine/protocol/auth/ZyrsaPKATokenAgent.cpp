// The SSH agent's part of the public-key token: listing the agent's keys,
// signing through the agent, and turning an agent signature into the form
// that the foundation's signature objects verify.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "engine/protocol/auth/ZyrsaAgentKeyList.h"
#include "engine/protocol/auth/ZyrsaPKAToken.h"
#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/_ssh/agent.h"
#include "sefo/_ssh/binarysink.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoByteArrayUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoSignatureException.h"
#include "sefo/security/signature/SefoSignature.h"

namespace _zyr::auth::token {

using _zyr::proto::msg::_struct::getU32;
using sefo::security::SefoSignature;
using sefo::security::SefoSignatureException;
using sefo::security::_pki::SefoPKIUtility;

namespace {
constexpr const char* CLAZZ = "_zyr::auth::token::ZyrsaPKAToken";
constexpr uint8_t SSH_AGENTC_REQUEST_IDENTITIES = 11;
constexpr uint8_t SSH_AGENT_IDENTITIES_ANSWER = 12;
constexpr uint8_t SSH_AGENTC_SIGN_REQUEST = 13;
constexpr uint8_t SSH_AGENT_SIGN_RESPONSE = 14;
constexpr uint32_t SSH_AGENT_RSA_SHA2_256 = 2;
constexpr uint8_t TRIAL_MESSAGE[8] = {'t', 'e', 's', 't', 'm', 's', 'g', 0};

// A request buffer that frees itself.
struct Request {
    ptty_strbuf* buf = strbuf_new_for_agent_query();
    ~Request() {
        if (buf != nullptr) strbuf_free(buf);
    }
    ptty_strbuf* release() {
        ptty_strbuf* b = buf;
        buf = nullptr;
        return b;
    }
};

// The reply of one agent exchange, wiped and freed with this object.
struct Reply {
    void* data = nullptr;
    int length = 0;
    ~Reply() {
        if (data != nullptr) {
            OPENSSL_cleanse(data, static_cast<size_t>(length));
            std::free(data);
        }
    }
    const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
};

[[noreturn]] void fail(int line, const char* debugLine) {
    _SEFOLogDebug(CLAZZ, 0, line, "%s", debugLine);
    throw _zyr::auth::ZyrsaAuthException(CLAZZ, line);
}

// Sends the request and checks the reply's frame: its length field must
// count exactly the bytes after it, and its code must be the one expected.
// pendingLine ... codeLine name the debug line of each defect.
void exchange(Request& request, Reply& reply, uint8_t expectedCode, const char* what) {
    strbuf_finalise_agent_query(request.buf);
    agent_pending_query* pending = agent_query(request.buf, &reply.data, &reply.length, nullptr, nullptr);
    if (pending != nullptr) {
        agent_cancel_query(pending);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s aborted [async_resp_on_%s]", what,
                      expectedCode == SSH_AGENT_IDENTITIES_ANSWER ? "req_idents" : "sign");
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__);
    }
    const char* on = expectedCode == SSH_AGENT_IDENTITIES_ANSWER ? "req_idents" : "sign";
    if (reply.data == nullptr || reply.length <= 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s aborted [no_resp_on_%s]", what, on);
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__);
    }
    const size_t total = static_cast<size_t>(reply.length);
    if (total < 5) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s aborted [unexpected_resp_read_on_%s]", what, on);
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__);
    }
    const uint32_t declared = getU32(reply.bytes());
    if (declared != total - 4) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s aborted [invalid_resp_len_on_%s(%u)]", what, on, declared);
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__);
    }
    if (reply.bytes()[4] != expectedCode) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s aborted [not_valid_%s_on_%s, resp=%u]", what,
                      expectedCode == SSH_AGENT_IDENTITIES_ANSWER ? "answer" : "sign_resp", on,
                      static_cast<unsigned>(reply.bytes()[4]));
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__);
    }
}

// The first string of a key blob: its key type. False when it cannot be read.
bool keyType(const uint8_t* blob, size_t length, std::string& type) {
    BinarySource src;
    BinarySource_init(&src, blob, length);
    const ptrlen name = BinarySource_get_string(&src);
    if (src.err != BSE_NO_ERROR) return false;
    type.assign(static_cast<const char*>(name.ptr), name.len);
    return true;
}
}  // namespace

uint32_t ZyrsaPKAToken::keyAgentListKeys(ptty_strbuf** request, ZyrsaAgentKeyList** keyList, bool* agentExists) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "key_agent_list_keys ...");
    const bool exists = agent_exists();
    if (agentExists != nullptr) *agentExists = exists;
    if (keyList != nullptr) *keyList = nullptr;
    if (request != nullptr) *request = nullptr;
    if (!exists) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "key_agent_list_keys done (num_keys=0, agent_dose_not_exist).");
        return 0;
    }
    Request query;
    if (query.buf == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "key_agent_list_keys aborted [putty_strbuf_new_failed]");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    BinarySink_put_byte(query.buf->binarysink_, SSH_AGENTC_REQUEST_IDENTITIES);
    Reply reply;
    exchange(query, reply, SSH_AGENT_IDENTITIES_ANSWER, "key_agent_list_keys");
    const size_t total = static_cast<size_t>(reply.length);
    if (total < 9) fail(__LINE__, "key_agent_list_keys aborted [unexpected_resp_read_on_req_idents]");
    const uint32_t numberOfKeys = getU32(reply.bytes() + 5);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "key_agent_list_keys done (num_keys=%u, list_data_len=%zu).", numberOfKeys,
                  total - 9);
    if (keyList != nullptr) {
        ZyrsaTokenBytes bytes(reply.bytes(), reply.bytes() + total);
        *keyList = new ZyrsaAgentKeyList(std::move(bytes), 9, numberOfKeys);
    }
    if (request != nullptr) *request = query.release();
    return numberOfKeys;
}

bool ZyrsaPKAToken::_isECurveKey(const uint8_t* blob, size_t length, std::string& name) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_ecurve_key ...");
    std::string type;
    if (!keyType(blob, length, type))
        fail(__LINE__, "is_ecurve_key aborted [unexpected_rfc4253_key_read_on_get_flags]");
    bool ec = true;
    if (strcasecmp(type.c_str(), "ssh-ed25519") == 0) {
        name = "ed25519";
    } else if (strcasecmp(type.c_str(), "ssh-ed448") == 0) {
        name = "ed448";
    } else if (strncasecmp(type.c_str(), "ecdsa-sha2-", 11) == 0) {
        name = "ecdsa-sha2";
    } else {
        ec = false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_ecurve_key done (%d, alg=%s).", ec ? 1 : 0, ec ? name.c_str() : "");
    return ec;
}

uint32_t ZyrsaPKAToken::_getFlagsToSign(const uint8_t* blob, size_t length) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_flags_to_sign ...");
    std::string type;
    if (!keyType(blob, length, type))
        fail(__LINE__, "get_flags_to_sign aborted [unexpected_rfc4253_key_read_on_get_flags]");
    if (strcasecmp(type.c_str(), "ssh-rsa") == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_flags_to_sign done (sha256).");
        return SSH_AGENT_RSA_SHA2_256;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_flags_to_sign done.");
    return 0;
}

void ZyrsaPKAToken::_signByKeyAgent(const uint8_t* blob, size_t blobLength, const uint8_t* data, size_t dataLength,
                                    bool ecSignable, uint8_t* signature, size_t* signatureLength) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent rfc4253_keylen=%zu msglen=%zu sigbuf=%p(%p) ...", blobLength,
                  dataLength, static_cast<void*>(signature), static_cast<void*>(signatureLength));
    if (blob == nullptr || data == nullptr || signature == nullptr || signatureLength == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent aborted [null_pointer_exception]");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (blobLength == 0 || dataLength == 0 || *signatureLength == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent aborted [illegal_arg_exception]");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    std::string curve;
    if (!ecSignable && _isECurveKey(blob, blobLength, curve)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent aborted [cannot_use_ecurve_key]");
        throw ZyrsaUnsupportedAuthKeyException(
            CLAZZ, __LINE__,
            "An " + curve +
                " key is found for authentication. However, you cannot use it since the server dose not "
                "support.");
    }
    std::unique_ptr<ZyrsaAgentKeyList> keys;
    {
        bool exists = false;
        ZyrsaAgentKeyList* list = nullptr;
        keyAgentListKeys(nullptr, &list, &exists);
        keys.reset(list);
        if (!exists) fail(__LINE__, "sign_by_key_agent aborted [agent_dose_not_exist]");
    }
    BinarySource src;
    BinarySource_init(&src, keys->getData(), keys->getLength());
    bool found = false;
    for (uint32_t i = 0; i < keys->getNumberOfKeys() && !found; ++i) {
        const ptrlen key = BinarySource_get_string(&src);
        BinarySource_get_string(&src);
        if (src.err != BSE_NO_ERROR) fail(__LINE__, "sign_by_key_agent aborted [unexpected_resp_read_on_req_idents]");
        found = sefo::io::_util::SefoByteArrayUtility::isEqual(static_cast<const uint8_t*>(key.ptr), key.len, blob,
                                                               blobLength);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent finding_user_key cur=%u found=%d ...", i, found ? 1 : 0);
    }
    if (!found) fail(__LINE__, "sign_by_key_agent aborted [user_key_not_found]");
    keys.reset();

    Request query;
    if (query.buf == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent aborted [putty_strbuf_new_failed]");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    BinarySink_put_byte(query.buf->binarysink_, SSH_AGENTC_SIGN_REQUEST);
    BinarySink_put_string(query.buf->binarysink_, blob, blobLength);
    BinarySink_put_string(query.buf->binarysink_, data, dataLength);
    BinarySink_put_uint32(query.buf->binarysink_, _getFlagsToSign(blob, blobLength));
    Reply reply;
    exchange(query, reply, SSH_AGENT_SIGN_RESPONSE, "sign_by_key_agent");
    const size_t length = static_cast<size_t>(reply.length) - 5;
    if (length == 0) fail(__LINE__, "sign_by_key_agent aborted [siglen_zero_on_sign]");
    if (length > *signatureLength) fail(__LINE__, "sign_by_key_agent aborted [insufficient_sigbuf_len_on_sign]");
    std::memcpy(signature, reply.bytes() + 5, length);
    *signatureLength = length;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent done (siglen=%zu).", length);
}

void ZyrsaPKAToken::setRFC4253PublicKeyToSign(const uint8_t* blob, size_t length) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_rfc4253_pubkey_to_sign rfc4253_pemlen=%zu ...", length);
    ZyrsaTokenBytes trial(SIGNATURE_CAPACITY_, 0);
    size_t trialLength = trial.size();
    _signByKeyAgent(blob, length, TRIAL_MESSAGE, sizeof TRIAL_MESSAGE, _ecSignable, trial.data(), &trialLength);
    ZyrsaTokenBytes copy(blob, blob + length);
    wipeBytes(_agentKeyBlob);
    _agentKeyBlob.swap(copy);
    _algorithm = ALG_SSH_AGENT_;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_rfc4253_pubkey_to_sign done.");
}

void ZyrsaPKAToken::setRFC4253PublicKeyToSign(const uint8_t* blob, size_t length,
                                              const sefo::security::cert::SefoCertificate& certificate) {
    setRFC4253PublicKeyToSign(blob, length);
    _storeCertificate(certificate);
}

void ZyrsaPKAToken::_signByKeyAgent(uint8_t* signature, size_t* signatureLength) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent sigbuf=%p(%p) ...", static_cast<void*>(signature),
                  static_cast<void*>(signatureLength));
    if (_agentKeyBlob.empty() || _algorithm != ALG_SSH_AGENT_)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    try {
        _makeMessage();
        _signByKeyAgent(_agentKeyBlob.data(), _agentKeyBlob.size(), _message.data(), _message.size(), _ecSignable,
                        signature, signatureLength);
    } catch (const ZyrsaAuthException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent aborted [auth_exception].");
        throw ZyrsaAuthException(e);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent aborted [exception].");
        throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "sign_by_key_agent done.");
}

void ZyrsaPKAToken::_setupVerifierForSshKeyAgentSignature() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature ...");
    if (_verifier) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature skipped [already_created].");
        return;
    }
    if (_signature.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature aborted [illegal_state_exception].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (_signature.size() < 4)
        fail(__LINE__, "setup_verifier_for_ssh_key_agent_signature aborted [unexpected_signature_read]");
    if (getU32(_signature.data()) != _signature.size() - 4) {
        fail(__LINE__, "setup_verifier_for_ssh_key_agent_signature aborted [invalid_signature_len]");
    }
    BinarySource src;
    BinarySource_init(&src, _signature.data() + 4, _signature.size() - 4);
    const ptrlen format = BinarySource_get_string(&src);
    if (src.err != BSE_NO_ERROR)
        fail(__LINE__, "setup_verifier_for_ssh_key_agent_signature aborted [unexpected_signature_read]");
    const std::string name(static_cast<const char*>(format.ptr), format.len);
    enum { RSA, ECDSA, EDDSA } conversion = RSA;
    const char* verifierName = nullptr;
    size_t size = 0;
    if (SefoPKIUtility::isRFC4253_RSASig(name)) {
        verifierName = "SHA1WithRSA";
    } else if (SefoPKIUtility::isRFC4253_RSA_SHA256Sig(name)) {
        verifierName = "SHA256WithRSA";
    } else if (SefoPKIUtility::isRFC4253_RSA_SHA512Sig(name)) {
        verifierName = "SHA512WithRSA";
    } else if (SefoPKIUtility::isRFC4253_ECDSA_NISTP256Sig(name)) {
        verifierName = "SHA256withECDSA", conversion = ECDSA, size = SefoPKIUtility::getECSigSize(256) / 8;
    } else if (SefoPKIUtility::isRFC4253_ECDSA_NISTP384Sig(name)) {
        verifierName = "SHA384withECDSA", conversion = ECDSA, size = SefoPKIUtility::getECSigSize(384) / 8;
    } else if (SefoPKIUtility::isRFC4253_ECDSA_NISTP521Sig(name)) {
        verifierName = "SHA512withECDSA", conversion = ECDSA, size = SefoPKIUtility::getECSigSize(521) / 8;
    } else if (SefoPKIUtility::isRFC4253_Ed25519Sig(name)) {
        verifierName = "Ed25519", conversion = EDDSA, size = 64;
    } else {
        fail(__LINE__, "setup_verifier_for_ssh_key_agent_signature aborted [unknown_signature_alg]");
    }
    std::unique_ptr<SefoSignature> verifier;
    try {
        verifier.reset(SefoSignature::createInstance(verifierName));
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        throw ZyrsaAuthException(CLAZZ, __LINE__, &e);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature verifier %s", verifierName);
    const ptrlen blob = BinarySource_get_string(&src);
    if (src.err != BSE_NO_ERROR)
        fail(__LINE__, "setup_verifier_for_ssh_key_agent_signature aborted [unexpected_signature_read]");
    const ZyrsaTokenBytes copy(static_cast<const uint8_t*>(blob.ptr), static_cast<const uint8_t*>(blob.ptr) + blob.len);
    switch (conversion) {
        case RSA:
            _setupVerifierForSshKeyAgentSignature_RSA(copy.data(), copy.size());
            break;
        case ECDSA:
            _setupVerifierForSshKeyAgentSignature_ECDSA(copy.data(), copy.size(), size);
            break;
        case EDDSA:
            _setupVerifierForSshKeyAgentSignature_EdDSA(copy.data(), copy.size(), size);
            break;
    }
    _verifier = std::move(verifier);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature done.");
}

void ZyrsaPKAToken::_setupVerifierForSshKeyAgentSignature_RSA(const uint8_t* blob, size_t length) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_rsa sig_a %zu ...", length);
    if (blob == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature_rsa aborted [null_pointer_exception]");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (length == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature_fsa aborted [illegal_arg_exception]");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    ZyrsaTokenBytes signature(blob, blob + length);
    wipeBytes(_signature);
    _signature.swap(signature);
    _padAtVerification = true;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_rsa done.");
}

void ZyrsaPKAToken::_setupVerifierForSshKeyAgentSignature_ECDSA(const uint8_t* blob, size_t length, size_t size) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_ecdsa siz_e %zu sigblob %zu ...",
                  size, length);
    if (blob == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature_ecdsa aborted [null_pointer_exception]");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (length == 0 || size == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature_ecdsa aborted [illegal_arg_exception]");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    BinarySource src;
    BinarySource_init(&src, blob, length);
    ptrlen values[2] = {BinarySource_get_string(&src), BinarySource_get_string(&src)};
    if (src.err != BSE_NO_ERROR) {
        fail(__LINE__, "setup_verifier_for_ssh_key_agent_signature_ecdsa aborted [unexpected_ecdsa_sig_read]");
    }
    size_t pads[2] = {0, 0};
    for (ptrlen& v : values) {
        const uint8_t* p = static_cast<const uint8_t*>(v.ptr);
        // A leading zero byte that only keeps the value positive.
        if (v.len >= 2 && p[0] == 0 && (p[1] & 0x80) != 0) {
            v.ptr = p + 1;
            --v.len;
        }
        if (v.len > size) throw SefoSignatureException(CLAZZ, __LINE__);
    }
    pads[0] = size - values[0].len;
    pads[1] = size - values[1].len;
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "setup_verifier_for_ssh_key_agent_signature_ecdsa sig %zu total %zu mpint_r %zu(pad=%zu) mpint_s "
                  "%zu(pad=%zu)",
                  size, 2 * size, values[0].len, pads[0], values[1].len, pads[1]);
    ZyrsaTokenBytes signature(2 * size, 0);
    std::memcpy(signature.data() + pads[0], values[0].ptr, values[0].len);
    std::memcpy(signature.data() + size + pads[1], values[1].ptr, values[1].len);
    wipeBytes(_signature);
    _signature.swap(signature);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_ecdsa done.");
}

void ZyrsaPKAToken::_setupVerifierForSshKeyAgentSignature_EdDSA(const uint8_t* blob, size_t length, size_t size) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_eddsa siz_e %zu sig_a %zu ...", size,
                  length);
    if (blob == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature_eddsa aborted [null_pointer_exception]");
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    if (length == 0 || size == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "setup_verifier_for_ssh_key_agent_signature_eddsa aborted [illegal_arg_exception]");
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (length > size) throw SefoSignatureException(CLAZZ, __LINE__);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_rsa_eddsa pad=%zu", size - length);
    ZyrsaTokenBytes signature(size, 0);
    std::memcpy(signature.data() + (size - length), blob, length);
    wipeBytes(_signature);
    _signature.swap(signature);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verifier_for_ssh_key_agent_signature_rsa_eddsa done.");
}

ZyrsaTokenBytes ZyrsaPKAToken::_setupVerificationSignature(const sefo::security::key::SefoPublicKey& key) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verification_sig sig_a=%zu ...", _signature.size());
    if (_signature.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verification_sig aborted [illegal_state_exception].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    if (!_padAtVerification) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verification_sig done (no_pad_on_verification_time).");
        return _signature;
    }
    const size_t bits = SefoPKIUtility::getRSASigSize(key);
    if (bits % 8 != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    const size_t e = bits / 8;
    if (_signature.size() > e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verification_sig aborted [invalid_sig_len, sig_e=%zu].", e);
        throw SefoSignatureException(CLAZZ, __LINE__);
    }
    if (_signature.size() == e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verification_sig done (no_pad_needed, sig_e=%zu).", e);
        return _signature;
    }
    ZyrsaTokenBytes padded(e, 0);
    std::memcpy(padded.data() + (e - _signature.size()), _signature.data(), _signature.size());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_verification_sig done (pad=%zu, sig_e=%zu).", e - _signature.size(), e);
    return padded;
}

}  // namespace _zyr::auth::token
