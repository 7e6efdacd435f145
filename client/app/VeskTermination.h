#pragma once
// The program's end on a stop signal: SIGTERM and SIGINT end the event loop
// as the program's own exit does, and the commander windows still open then
// hand their sessions on to close, so that each session ends its engine and
// removes the engine's socket and folder before the process goes.

namespace kob {

// Installs the handlers; the signal only writes to a pipe, which the GUI
// thread reads and answers by quitting its event loop. Once per process.
void installTerminationHandler();
// Destroys the commander windows still open once the event loop has ended.
void closeOpenCommanderWindows();

}  // namespace kob
