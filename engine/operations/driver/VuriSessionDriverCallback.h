#pragma once

#include <exception>
#include <new>
#include <string>

#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver {

// The shape of every callback of a driver table: check the arguments, run
// body on the half's adapter and turn whatever it throws into code 128 with a
// heap exception in the slot. Nothing thrown gets past the table, not even
// a standard or foreign exception: those arrive as SefoStdException or
// SefoRuntimeException naming clazz. When the copy cannot be made the slot
// stays null and the session reports the failure without a cause.
// Makes the heap exception of a caught failure; when even that fails (no
// memory for the text), the slot stays null rather than letting a second
// exception out of the callback.
template <class Make>
ZFMP_SESS_EXCEPTION cloneCaught(Make&& make) noexcept {
    try {
        return make();
    } catch (...) {
        return nullptr;
    }
}

template <class Adapter, class Body>
int callSessionDriver(const char* clazz, int line, void* context, ZFMP_SESS_EXCEPTION* exception,
                      Body&& body) noexcept {
    if (context == nullptr || exception == nullptr) return ZFMP_SESS_DRIVER_BAD_ARGUMENT_;
    try {
        body(*static_cast<Adapter*>(context));
        return ZFMP_SESS_DRIVER_HANDLED_;
    } catch (const sefo::_rt::SefoException& e) {
        *exception = e.createClone();
    } catch (const std::bad_alloc& e) {
        *exception = cloneCaught([&] { return sefo::_rt::SefoStdException(clazz, line, e).createClone(); });
    } catch (const std::exception& e) {
        *exception = cloneCaught([&] {
            return sefo::_rt::SefoStdException(clazz, line,
                                               std::string("Unexpected std::exception was caught.") + e.what())
                .createClone();
        });
    } catch (...) {
        *exception = cloneCaught([&] {
            return sefo::_rt::SefoRuntimeException(clazz, line, "Unexpected something as exception was caught.")
                .createClone();
        });
    }
    return ZFMP_SESS_DRIVER_THROWN_;
}

// The same for the two query words, whose answer slot must not be null
// either.
template <class Adapter, class Body>
int querySessionDriver(const char* clazz, int line, void* context, bool* result, ZFMP_SESS_EXCEPTION* exception,
                       Body&& body) noexcept {
    if (result == nullptr) return ZFMP_SESS_DRIVER_BAD_ARGUMENT_;
    return callSessionDriver<Adapter>(clazz, line, context, exception,
                                      [&](Adapter& adapter) { *result = body(adapter); });
}

}  // namespace _zyr::driver
