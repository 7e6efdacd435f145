#pragma once
// What both sides' facades do with their session driver and worker modules.
#include <initializer_list>
#include <memory>
#include <new>

#include "engine/operations/driver/VuriRunner.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {
class VuriStringConverter;
}

namespace _zyr::driver::transfer {

namespace session {
class ZyrdtSessionDriver;
}

// The pointer, or SefoNullPointerException naming clazz when it is null.
template <class T>
T* checkedNotNull(T* pointer, const char* clazz, int line) {
    if (pointer == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, line);
    return pointer;
}

inline void stopAndJoin(VuriRunner& module) {
    module.stop();
    module.join();
}

// Tells every module (null ones are skipped) to stop before joining any, so
// that no join waits on a module that was not told yet.
inline void stopAndJoinAll(std::initializer_list<VuriRunner*> modules) noexcept {
    for (VuriRunner* module : modules) {
        if (module != nullptr) module->stop();
    }
    for (VuriRunner* module : modules) {
        if (module != nullptr) module->join();
    }
}

// A side's new facade over the session driver, set up and loaded: its
// string converter set, its manager told that it loads, its modules wired,
// then told that it has loaded, and only then made known to its session
// adapter. Set-up failures pass through.
template <class Facade>
std::unique_ptr<Facade> loadFacade(std::unique_ptr<session::ZyrdtSessionDriver> sessionDriver,
                                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
    std::unique_ptr<Facade> facade;
    try {
        facade = std::make_unique<Facade>(std::move(sessionDriver));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(Facade::CLAZZ_, __LINE__, e);
    }
    facade->_setStringConverter(converter);
    facade->_manager.notifyLoading();
    facade->_setup(properties, converter);
    facade->_manager.notifyLoaded();
    // The session reaches the side only once it has loaded: a callback that
    // finds it still loading drops what it carries, and a peer's query
    // dropped so waits for its answer until the transport times out.
    facade->_attachToSession();
    return facade;
}

}  // namespace _zyr::driver::transfer
