/*
 * Picks the half of a make-directory that fits the session's role and loads it. The session
 * manager is moved into the chosen half, and the caller receives the result in a struct with one
 * slot for each role.
 */
#include "engine/operations/mkd/VuriMakeDirectoryLoader.h"

#include "engine/operations/mkd/VuriMakeDirectoryInitiator.h"
#include "engine/operations/mkd/VuriMakeDirectoryResponder.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::mkd {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::mkd::VuriMakeDirectoryLoader";
}

VuriMakeDirectoryLoadedHalf VuriMakeDirectoryLoader::load(
    std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
    const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    VuriMakeDirectoryLoadedHalf half;
    // The role is asked before the move, since sessionManager is empty afterwards. One branch
    // runs, so just one slot is assigned.
    if (sessionManager->isInitiator())
        half.initiator = VuriMakeDirectoryInitiator::load(std::move(sessionManager), properties, converter);
    else
        half.responder = VuriMakeDirectoryResponder::load(std::move(sessionManager), properties, converter);
    return half;
}

}  // namespace _zyr::driver::mkd
