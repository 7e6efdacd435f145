#pragma once

// Sends the library's log, and the transport's own lines written through it,
// to the engine's log facade: errors and warnings at ERR and WARN, the
// library's notices and information and the transport's step lines at DEBUG.
// What reaches a terminal or a file is then what the facade's settings ask
// for. Idempotent; every instance is made after it.
void ws_log_through_facade();
