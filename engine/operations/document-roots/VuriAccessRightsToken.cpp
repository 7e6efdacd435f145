/*
 * Builds and copies tokens that hold a user's uid, gid, supplementary groups and name together
 * with a security context for that user. The factories first make sure that the account "nobody"
 * can be looked up, then create the context and hand it to the new token, which owns it. The
 * record of "nobody" is shared by all tokens, filled once under a mutex, and supplies the ids of a
 * default-constructed token, which has no context. Failures surface as exceptions carrying the
 * class name and line.
 */
#include "engine/operations/document-roots/VuriAccessRightsToken.h"

#include <errno.h>

#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/security-context/SefoUserSecurityContext.h"

namespace _zyr::driver {

using sefo::_rt::SefoUserSecurityContext;

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriAccessRightsToken";

// The caller passes its own line, since __LINE__ in here would name this helper for every failed
// allocation. Exceptions other than bad_alloc pass through unchanged.
template <class F>
auto allocating(int line, F&& make) {
    try {
        return make();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, line, e);
    }
}
}  // namespace

std::mutex VuriAccessRightsToken::MUTEX_;
std::unique_ptr<VuriAccessRightsToken::Passwd> VuriAccessRightsToken::NOBODY_;

void VuriAccessRightsToken::ensureNobody() {
    std::lock_guard<std::mutex> guard(MUTEX_);
    if (NOBODY_) {
        return;
    }
    auto record = allocating(__LINE__, [] { return std::make_unique<Passwd>(); });
    // errno is cleared so that a stale value is not reported; a lookup that fails without setting
    // it is reported as ENOENT.
    errno = 0;
    if (Sefo_uprof_get_uid("nobody", &record->uid, &record->gid) != 0) {
        const int error = errno != 0 ? errno : ENOENT;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, "The user \"nobody\" is not found.", error);
    }
    // The record is published only after a successful lookup, so a failed one leaves NOBODY_ empty
    // and the next call tries again.
    NOBODY_ = std::move(record);
}

VuriAccessRightsToken* VuriAccessRightsToken::createInstance(uint32_t uid, uint32_t gid) {
    return createInstance(uid, gid, 0, nullptr, false, std::string());
}

VuriAccessRightsToken* VuriAccessRightsToken::createInstance(uint32_t uid, uint32_t gid, int32_t numberOfGroups,
                                                             const uint32_t* groups, bool lookupGroups,
                                                             const std::string& username) {
    ensureNobody();
    // The unique_ptr frees the context if creating the token fails. The token returned is a raw
    // pointer that the caller owns.
    std::unique_ptr<SefoUserSecurityContext> context(
        SefoUserSecurityContext::createInstance(uid, gid, numberOfGroups, groups, lookupGroups, username));
    return allocating(__LINE__, [&] {
        return new VuriAccessRightsToken(uid, gid, numberOfGroups, groups, lookupGroups, username, std::move(context));
    });
}

// A failed lookup is an ordinary false here, whereas ensureNobody throws.
bool VuriAccessRightsToken::lookupPasswd(const std::string& username, Passwd* record) {
    if (record == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__, "The given password record is null.");
    }
    return Sefo_uprof_get_uid(username.c_str(), &record->uid, &record->gid) == 0;
}

VuriAccessRightsToken::VuriAccessRightsToken() {
    ensureNobody();
    _uid = NOBODY_->uid;
    _gid = NOBODY_->gid;
}

VuriAccessRightsToken::VuriAccessRightsToken(uint32_t uid, uint32_t gid, int32_t numberOfGroups, const uint32_t* groups,
                                             bool lookupGroups, const std::string& username,
                                             std::unique_ptr<SefoUserSecurityContext> context)
    : _uid(uid), _gid(gid), _lookupGroups(lookupGroups), _username(username), _context(std::move(context)) {
    // A null pointer or a count outside 1 to MAXIMUM_GROUPS_ leaves the group list empty.
    if (groups != nullptr && numberOfGroups >= 1 && numberOfGroups <= MAXIMUM_GROUPS_) {
        _groups.assign(groups, groups + numberOfGroups);
    }
}

VuriAccessRightsToken::~VuriAccessRightsToken() = default;

uint32_t VuriAccessRightsToken::getGroup(int32_t index) const {
    // The index is tested while still signed, because a negative one would become huge in the
    // cast. With 3 groups, 2 is the last valid index.
    if (index < 0 || index >= getNumberOfGroups()) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "The given group index is out of range.");
    }
    return _groups[static_cast<size_t>(index)];
}

const SefoUserSecurityContext& VuriAccessRightsToken::getUserSecurityContext() const {
    // This is the case for a default-constructed token and for its clones.
    if (!_context) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__, "The token holds no user security context.");
    }
    return *_context;
}

VuriAccessRightsToken* VuriAccessRightsToken::createClone() const {
    // The context is cloned too, so the copies do not share one; a missing context stays missing.
    std::unique_ptr<SefoUserSecurityContext> context(_context ? _context->createClone() : nullptr);
    return allocating(__LINE__, [&] {
        return new VuriAccessRightsToken(_uid, _gid, getNumberOfGroups(), _groups.data(), _lookupGroups, _username,
                                         std::move(context));
    });
}

}  // namespace _zyr::driver
