#pragma once

#include "engine/session/operations/ZyrpSessionDriverTable.h"

namespace _zyr::driver::_session {

// The driver table of an operation whose half could not be set up: the
// session needs one loaded to start the operation and send its abort, and
// the half's own table went with the half. It takes in whatever the session
// hands it, has nothing to send and asks for nothing more; it must stay
// until the operation is joined. Its context is itself.
class VuriIdleSessionDriver {
public:
    VuriIdleSessionDriver();
    VuriIdleSessionDriver(const VuriIdleSessionDriver&) = delete;
    VuriIdleSessionDriver& operator=(const VuriIdleSessionDriver&) = delete;

    const _ZFMP_SESS_DRIVER* getSessionDriverHandle() const { return &_table; }

private:
    _ZFMP_SESS_DRIVER _table{};
};

}  // namespace _zyr::driver::_session
