#pragma once

#include "engine/operations/driver/VuriTextOperationDriverTables.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"

namespace _zyr::driver::pwd::session {

// The callback tables of a working-directory printing, one per side, each
// with its side's adapter as the context: the accepting side sends the
// directory in TEXT BLOCKs, the requesting side takes them.
class VuriPrintWorkingDirectorySessionDriver {
public:
    static constexpr char INITIATOR_TABLE_[] =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryInitiatorSessionDriver";
    static constexpr char RESPONDER_TABLE_[] =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryResponderSessionDriver";

    VuriPrintWorkingDirectorySessionDriver() = delete;

    // A new table owned by the caller (freed with free).
    static _ZFMP_SESS_DRIVER* createDriverHandle(VuriPrintWorkingDirectoryInitiatorSessionAdapter* adapter) {
        return _zyr::driver::_session::VuriTextOperationDriverTables::sending<
            VuriPrintWorkingDirectoryInitiatorSessionAdapter, INITIATOR_TABLE_>(adapter);
    }
    static _ZFMP_SESS_DRIVER* createDriverHandle(VuriPrintWorkingDirectoryResponderSessionAdapter* adapter) {
        return _zyr::driver::_session::VuriTextOperationDriverTables::receiving<
            VuriPrintWorkingDirectoryResponderSessionAdapter, RESPONDER_TABLE_>(adapter);
    }
};

}  // namespace _zyr::driver::pwd::session
