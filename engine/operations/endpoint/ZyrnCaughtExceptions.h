#pragma once

#include <exception>

#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::node {

// Runs body and logs what it throws: a SefoException as "%s" by the
// engine's rule (messages at INFO, what() at DEBUG), anything else as
// unexpected. True when body ended without an exception.
template <class Body>
bool runLoggingExceptions(const char* clazz, int line, Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(clazz, line, "%s", e);
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(clazz, 0, line, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(clazz, 0, line, "Unexpected something as exception was caught.");
    }
    return false;
}

}  // namespace _zyr::node
