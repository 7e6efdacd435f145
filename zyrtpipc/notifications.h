#pragma once
// The signal codes of the terminal-level data notifications, which the engine
// program writes and the client reads: a notification begins with a 32-bit
// argument that holds the code in its high 16 bits (a command byte, then a
// flags byte) and zero in its low 16, and its values follow. A throughput
// notification's flags byte is the protocol's code.
#include <cstdint>

enum : uint16_t {
    ZYRTPIPC_NOTIFY_HOSTNAME_RESOLVING = 0x0380,
    ZYRTPIPC_NOTIFY_CONNECTION_CONNECTING = 0x0340,
    ZYRTPIPC_NOTIFY_CONNECTION_CONNECTED = 0x0304,
    ZYRTPIPC_NOTIFY_SESSION_NEGOTIATED = 0x0308,
    ZYRTPIPC_NOTIFY_AUTHENTICATION_STARTED = 0x1380,
    ZYRTPIPC_NOTIFY_AUTHENTICATION_COMPLETED = 0x1340,
    ZYRTPIPC_NOTIFY_THROUGHPUT = 0x0600,
    ZYRTPIPC_NOTIFY_RECORDING_PATH = 0x0601,
};

// The protocol codes of a throughput notification.
enum : uint8_t {
    ZYRTPIPC_NOTIFY_PROTOCOL_TCP = 0x80,
    ZYRTPIPC_NOTIFY_PROTOCOL_KELV = 0x40,
    ZYRTPIPC_NOTIFY_PROTOCOL_WS = 0x20,
    ZYRTPIPC_NOTIFY_PROTOCOL_MIXED = 0x08,
};

// The code of a throughput notification of this protocol.
constexpr uint16_t ZYRTPIPC_NOTIFY_THROUGHPUT_OF(uint8_t protocol) {
    return uint16_t(ZYRTPIPC_NOTIFY_THROUGHPUT | protocol);
}

// The first argument of a notification with this code.
constexpr uint32_t ZYRTPIPC_NOTIFY_ARGUMENT(uint16_t code) {
    return uint32_t{code} << 16;
}
