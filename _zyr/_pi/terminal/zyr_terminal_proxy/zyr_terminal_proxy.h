#pragma once
// The engine program's entry: its application name and base directory, the
// accept of its one client, the process-begin and process-end exchanges and
// the deletion of old per-process logs.
#include <cstdint>
#include <string>

#include "sefo/io/SefoFilenameFilter.h"
#include "zyrtpipc/filter.h"

// The application name: "zyr_terminal_proxy_client" until --app-name gives
// another. It names the base directory.
void _setup_set_app_name(const std::string& name);
// "$XDG_DATA_HOME/<application name>" (XDG_DATA_HOME when it is an absolute
// path, else the home directory's ".local/share"), computed on the first
// call. The engine never creates it: the client's data folder is the same.
const std::string& _setup_get_base_dir();

// Waits a bounded time for the one client, which must run as this user and
// be the process that started the engine; false when none came.
bool _connect_named_pipe(int listenFd, int* acceptedFd);

// The first exchange: reads process-begin, configures logging and starts the
// tools API library, answers; result is the answer's (0, or 127 when the
// library threw). False when no process-begin could be read or answered.
bool _process_begin(ZYRTPIPC_FILTER* filter, uint16_t* result);
// The last exchange after the receiver loop: reads process-end, cleans the
// library up and answers. False when it was not read or not answered.
bool _process_end(ZYRTPIPC_FILTER* filter);

// Deletes the per-process logs in the base directory that are at least
// keepSeconds old and whose engine is no longer running; nothing for a
// negative keep time.
void _cleanup_old_logs(int32_t keepSeconds);

// Names the logs to delete: "zyr_terminal_proxy." at the start, never the
// general log "zyr_terminal_proxy.log" (in any letter case).
class ZTPCFilenameFilter : public sefo::io::SefoFilenameFilter {
public:
    bool accept(const sefo::io::SefoFile& directory, const std::string& name) override;
};
