#pragma once
// The terminal-create and connect-start requests turned into the tools
// API's terminal and connection settings. Only the fields whose unset flag
// is clear are applied, so an unset field keeps the tools API's default;
// every field is traced (credentials and proxy texts only as given or not).
#include <cstdint>

#include "zyrtpipc/cmd/term/connect_start.h"
#include "zyrtpipc/cmd/term/term.h"

namespace zyr::terminal {
class ZyrTerminalConnectProperties;
class ZyrTerminalProperties;
}  // namespace zyr::terminal

namespace _zyr::_pi::terminal {

// 0, or 22 for a null argument. A setter's exception leaves the function.
uint16_t zyr_terminal_create_prop_setup(zyr::terminal::ZyrTerminalProperties* properties,
                                        const __ZYRTPIPC_CMD_REQ_TERM_CREATE* request);
// 0; 22 for a null argument or an empty algorithm list; 127 when an
// environment variable modifier is refused. A setter's exception (other
// than the modifier's) leaves the function.
uint16_t zyr_terminal_connect_prop_setup(zyr::terminal::ZyrTerminalConnectProperties* properties,
                                         const __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START* request);

}  // namespace _zyr::_pi::terminal
