#pragma once

namespace _zyr::engine {

// Hands the runtime the process-wide steps of the layers above it: the
// bandwidth buckets' set-up, tear-down and reset, Kelv's verbose log, the
// protocol version managers and the WebSocket transport's TLS options. A
// program calls it once, before the libraries are started and the system
// object is set up.
void installEngineServices();

}  // namespace _zyr::engine
