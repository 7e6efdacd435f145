#pragma once

#include <cstdint>

namespace _zyr::_rt {

class ZyrVersionNegotiator;

// The process-wide steps that the layers above the runtime take part in:
// the system object's set-up, tear-down and reset, and the start-up of the
// libraries. The engine's top target fills the table before the system is
// set up; an empty entry is skipped, so that the runtime also runs alone.
struct ZyrEngineServices {
    // Create, leave and reset the process-shared blocks of the layers above
    // (the transports' bandwidth buckets).
    void (*setupSharedBlocks)(bool useProcessSeparation, bool processSeparationInitialized) = nullptr;
    void (*teardownSharedBlocks)() = nullptr;
    void (*resetSharedBlocks)() noexcept = nullptr;
    // Switches Kelv's verbose log on.
    void (*setKelvVerbose)() = nullptr;
    // The version manager of this side, owned by the caller: the accepting
    // server's in daemon mode, the client's otherwise.
    ZyrVersionNegotiator* (*createVersionNegotiator)(bool daemon) = nullptr;
    // Fills the TLS option table of the WebSocket transport.
    void (*initTlsOptions)() = nullptr;
    // The reason of a signal received while the user was asked something:
    // 0x9FFD for an application signal, 0xBFF9 for the other handled one, 0
    // when none came.
    uint16_t (*checkReasonBySignal)() = nullptr;

    // Replaces the table; called once, before the system is set up.
    static void install(const ZyrEngineServices& services);
    static const ZyrEngineServices& installed();
};

}  // namespace _zyr::_rt
