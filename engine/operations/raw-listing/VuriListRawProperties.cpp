/*
 * Copies a listing's parameters out of the session manager at set-up and hands the paths out one
 * by one.
 */
#include "engine/operations/raw-listing/VuriListRawProperties.h"

#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::listraw {

std::string VuriListRawProperties::nextPath() {
    // With two paths, the calls return indexes 0 and 1; the third finds _next at 2 and throws.
    if (!hasNextPath()) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return _paths[_next++];
}

void VuriListRawProperties::_setup(session::VuriListRawSessionManager* sessionManager,
                                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    VuriProperties::_setup(sessionManager, properties, converter);
    if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    _queryType = sessionManager->isQueryType();
    _options = sessionManager->getOptions();
    _numberOfPaths = sessionManager->getNumberOfPaths();
    // Appends without clearing, so a repeated set-up would list the paths twice while
    // _numberOfPaths holds one round's count.
    for (uint16_t i = 0; i < _numberOfPaths; ++i) _paths.push_back(sessionManager->getPath(i));
}

}  // namespace _zyr::driver::listraw
