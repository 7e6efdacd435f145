#pragma once
// Loop-back ports for tests and the test programs: a free one to listen on,
// and a wait until something listens.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>

namespace zyrtest {

// The IPv4 address (127.0.0.1 when it is not one) with port.
sockaddr_in loopbackAddress(uint16_t port, const char* address = "127.0.0.1");

// A port that nothing is bound to on address for sockets of type
// (SOCK_STREAM or SOCK_DGRAM), found by binding port 0 once and letting go;
// 0 when none could be had.
uint16_t freePort(int type = SOCK_STREAM, const char* address = "127.0.0.1");

// A port below the range the kernel hands out to connects and to binds of
// port 0 (ip_local_port_range), which nothing is bound to on 127.0.0.1: one
// a test can start a server on again after it ended, since no connection
// made beside it takes the port meanwhile; 0 when none was found.
uint16_t portBelowEphemeralRange();

// True once something accepts TCP connections on 127.0.0.1:port, false after
// a minute (a proxy that starts on a loaded machine, sanitized tests beside
// it, has taken over ten seconds) or as soon as starting says the program
// that was to listen has ended.
bool waitForPort(int port, const std::function<bool()>& starting = {});

}  // namespace zyrtest
