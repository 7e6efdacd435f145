#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawCommand.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawManager.h"

namespace _zyr::driver::listraw::initiator {

// Module 1 of the accepting side: once every path has come, checks each
// against the document roots (read access, as the file system resolves
// it), sends a line for each refused one, runs ls on the others (or on the
// working directory when none was given) with the listing options, sends
// what ls printed line by line and ends with its exit code. A query
// answers "ls", the command this side speaks, and no exit code.
class ZyrdiListRawCommandInvoker : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::initiator::ZyrdiListRawCommandInvoker";
    // The longest text one block carries; a longer line goes in pieces.
    static constexpr size_t TEXT_PIECE_ = 16384;

    explicit ZyrdiListRawCommandInvoker(ZyrdiListRawManager& manager);
    ~ZyrdiListRawCommandInvoker() override;

protected:
    uint8_t _step() override;
    // However the loop ended, ls is gone with it.
    void _onLoopEnded() noexcept override { _command.reset(); }

private:
    // False while paths may still come.
    bool _setupInvoker();
    void _checkPath(const std::string& path, bool given);
    void _startInvoker();
    // The lines complete in _pending go out; at the end the rest too.
    void _supplyLines(bool end);
    void _supplyText(const std::string& text, bool lineBreak);
    void _notifyExitCode(uint16_t code);
    // The exit code as far as the peer's protocol version takes one.
    void _joinCommandInvoker(uint16_t code);
    uint8_t _finish();

    ZyrdiListRawManager& _manager;
    uint32_t _determined = 0;
    std::vector<std::string> _accepted;
    std::vector<std::string> _refused;
    bool _setUp = false;
    std::unique_ptr<ZyrdiListRawCommand> _command;
    std::string _pending;
};

}  // namespace _zyr::driver::listraw::initiator
