/*
 * Forwards the accepting side's authentication calls to one borrowed back end and adds its own
 * checks around the answer to the challenge. Each forwarded call first passes _backEnd, which
 * turns a null back end into SefoIllegalStateException. respond carries the logic: it drops the
 * key copy of an earlier attempt, asks the back end, insists on an identity and then clones the
 * client's key. getPublicKey serves that clone and does not reach the back end at all.
 */
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionClientAuthHandler.h"

#include <new>

#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace _zyr::proto::security {

namespace {
const char* const CLAZZ = "_zyr::proto::security::ZyrpServerSessionClientAuthHandler";
}

ZyrpServerSessionClientAuthHandler* ZyrpServerSessionClientAuthHandler::createInstance(ZyrpServerAuthHandler* backEnd) {
    try {
        return new ZyrpServerSessionClientAuthHandler(backEnd);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// A null backEnd is accepted here and surfaces at the first forwarded call.
ZyrpServerSessionClientAuthHandler::ZyrpServerSessionClientAuthHandler(ZyrpServerAuthHandler* backEnd)
    : _handler(backEnd) {}

ZyrpServerSessionClientAuthHandler::~ZyrpServerSessionClientAuthHandler() = default;

// The caller passes its own line, so the exception points at the operation that was attempted
// rather than at this helper.
ZyrpServerAuthHandler& ZyrpServerSessionClientAuthHandler::_backEnd(int32_t line) const {
    if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_handler;
}

bool ZyrpServerSessionClientAuthHandler::open(const void* data, size_t length) {
    return _backEnd(__LINE__).open(data, length);
}

bool ZyrpServerSessionClientAuthHandler::querySchemes(bool& required) {
    return _backEnd(__LINE__).querySchemes(required);
}

bool ZyrpServerSessionClientAuthHandler::queryChallenge(const char* username, uint8_t* challenge, size_t& length,
                                                        int& status) {
    return _backEnd(__LINE__).queryChallenge(username, challenge, length, status);
}

bool ZyrpServerSessionClientAuthHandler::respond(const uint8_t* response, size_t length,
                                                 _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver* resolver) {
    ZyrpServerAuthHandler& backEnd = _backEnd(__LINE__);
    // Dropped before the back end is asked: if this attempt is refused or throws after an earlier
    // one succeeded, getPublicKey answers null instead of the earlier user's key.
    _publicKey.reset();
    // Only an explicit yes with a user to become authenticates: a back end
    // that forgets to throw must not let the client in.
    if (!backEnd.respond(response, length, resolver)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The authentication back end did not accept the response.");
        // A refusal leaves as an exception, so this override returns true or throws and never
        // returns false.
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__, std::string("Authentication failed."));
    }
    if (backEnd.getAccessRightsToken() == nullptr) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The authentication back end named no identity for the user.");
        // Same exception text as the refusal above; the log line alone tells the two apart.
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__, std::string("Authentication failed."));
    }
    // A null key is a normal outcome: _publicKey stays empty and the user is still authenticated.
    if (const sefo::security::key::SefoPublicKey* key = backEnd.getPublicKey()) {
        try {
            _publicKey.reset(key->createClone());
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
    }
    return true;
}

std::string ZyrpServerSessionClientAuthHandler::getUsername() {
    return _backEnd(__LINE__).getUsername();
}

std::string ZyrpServerSessionClientAuthHandler::getUserHomeDirectory() {
    return _backEnd(__LINE__).getUserHomeDirectory();
}

uint16_t ZyrpServerSessionClientAuthHandler::queryKelvCongestionModeFlags(uint16_t requested, uint16_t plus,
                                                                          uint16_t minus) {
    return _backEnd(__LINE__).queryKelvCongestionModeFlags(requested, plus, minus);
}

const ZyrpAccessRights* ZyrpServerSessionClientAuthHandler::getAccessRightsToken() {
    return _backEnd(__LINE__).getAccessRightsToken();
}

void ZyrpServerSessionClientAuthHandler::queryUmask(ZyrpPrivilegeSeparationUmask& umask) {
    _backEnd(__LINE__).queryUmask(umask);
}

std::string ZyrpServerSessionClientAuthHandler::getAuthModuleName() {
    return _backEnd(__LINE__).getAuthModuleName();
}

void ZyrpServerSessionClientAuthHandler::close() {
    // Leaves _publicKey alone, so getPublicKey still answers with the copy after close.
    _backEnd(__LINE__).close();
}

}  // namespace _zyr::proto::security
