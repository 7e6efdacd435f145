#pragma once

#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"

namespace _zyr::driver::listraw::session {

// The accepting side's callback table: TEXT BLOCKs, REQUESTs and SIGNALs
// out, REQUESTs and SIGNALs in; the file messages are kinds a listing never
// exchanges (225). The table's context is the adapter; the caller frees it.
class VuriListRawInitiatorSessionDriver {
public:
    static constexpr char CLAZZ_[] = "_zyr::driver::listraw::session::VuriListRawInitiatorSessionDriver";
    static _ZFMP_SESS_DRIVER* createDriverHandle(VuriListRawInitiatorSessionAdapter* adapter);
};

// The requesting side's table: REQUESTs and SIGNALs out, TEXT BLOCKs,
// REQUESTs and SIGNALs in.
class VuriListRawResponderSessionDriver {
public:
    static constexpr char CLAZZ_[] = "_zyr::driver::listraw::session::VuriListRawResponderSessionDriver";
    static _ZFMP_SESS_DRIVER* createDriverHandle(VuriListRawResponderSessionAdapter* adapter);
};

}  // namespace _zyr::driver::listraw::session
