#pragma once

#include <string>

// Carries a proxy tunnel to the library, which opens its own connections: a
// one-time UNIX-domain listener with a random abstract name accepts the
// library's connection (only from this process) and a thread copies bytes
// between it and the tunnel until either side ends. Returns the address for
// the library ("@" and the name), or empty when the listener cannot be made;
// the relay owns the tunnel descriptor from then on.
std::string ws_relay_start(int tunnel_fd);
