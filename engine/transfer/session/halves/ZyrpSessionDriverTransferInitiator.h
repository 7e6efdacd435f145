#pragma once

#include "engine/session/operations/ZyrpSessionDriverTable.h"

namespace _zyr::driver::transfer::session {

class ZyrpSessionInitiator_;

// Builds the sending side's driver table, whose context is the sending
// side's session adapter: the session takes file requests, sync answers,
// data chunks, REQUESTs and SIGNALs from it and hands it REQUESTs, file
// responses, sync queries, SIGNALs and events; the TEXT BLOCK entries are
// empty.
class ZyrpSessionDriverTransferInitiator {
public:
    static constexpr char CLAZZ_[] = "_zyr::driver::transfer::session::ZyrpSessionDriverTransferInitiator";

    // A new table (freed with free by the session driver); running out of
    // memory is SefoStdException.
    static _ZFMP_SESS_DRIVER* createDriverHandle(ZyrpSessionInitiator_* adapter);
};

}  // namespace _zyr::driver::transfer::session
