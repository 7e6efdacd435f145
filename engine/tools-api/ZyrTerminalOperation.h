#pragma once

#include <cstdint>

#include "engine/tools-api/settings/ZyrTerminalAbortOptions.h"

namespace zyr::_spi {
class ZyrOperationSpi;
}

namespace zyr::terminal {

// One operation in a terminal's session, handed out by
// ZyrTerminal::createOperation and owned by the caller, who releases it
// before the terminal. Set its listeners, then start it and poll isWorking
// until it answers false and shut it down, or execute it; then read its
// exit code and reason. A second start or execute is refused. Aborts may
// come from any thread at any time.
class ZyrTerminalOperation {
public:
    static constexpr const char* CLAZZ_ = "zyr::terminal::ZyrTerminalOperation";

    virtual ~ZyrTerminalOperation();
    ZyrTerminalOperation(const ZyrTerminalOperation&) = delete;
    ZyrTerminalOperation& operator=(const ZyrTerminalOperation&) = delete;

    // The operation's number within its session, once started.
    uint16_t getSequence() const;
    // Runs the operation to its end on the calling thread.
    void execute();
    // Starts it and returns while it runs on its own threads.
    void start();
    // Waits for the started operation's end and collects its result.
    void shutdown();
    bool isWorking();
    bool isFinished() const;
    // Final once isFinished answers true.
    uint8_t getExitCode() const;
    uint16_t getReason() const;
    // Asks the operation to stop without waiting.
    void onAbort(uint16_t reason);
    void onAbort(uint16_t reason, const ZyrTerminalAbortOptions& options);
    // Asks it to stop and waits until its threads have stopped.
    void abort(uint16_t reason);
    void abort(uint16_t reason, const ZyrTerminalAbortOptions& options);

protected:
    // Takes the service object over.
    explicit ZyrTerminalOperation(_spi::ZyrOperationSpi* spi) : _spi(spi) {}

private:
    _spi::ZyrOperationSpi& _checked() const;

    _spi::ZyrOperationSpi* _spi;
};

}  // namespace zyr::terminal
