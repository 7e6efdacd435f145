#pragma once

#include "engine/session/operations/ZyrpSessionDriverTable.h"

namespace _zyr::driver::transfer::session {

class ZyrpSessionResponder_;

// Builds the receiving side's driver table, whose context is the receiving
// side's session adapter: the session takes file responses, sync queries,
// REQUESTs and SIGNALs from it and hands it REQUESTs, file requests, data
// chunks, sync answers, SIGNALs and events; its TEXT BLOCK entries answer
// 225 and do nothing else.
class ZyrpSessionDriverTransferResponder {
public:
    static constexpr char CLAZZ_[] = "_zyr::driver::transfer::session::ZyrpSessionDriverTransferResponder";
    static constexpr int TEXT_BLOCK_IGNORED_ = 225;

    // A new table (freed with free by the session driver); running out of
    // memory is SefoStdException.
    static _ZFMP_SESS_DRIVER* createDriverHandle(ZyrpSessionResponder_* adapter);
};

}  // namespace _zyr::driver::transfer::session
