#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/raw-listing/VuriListRawText.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawManager.h"

namespace _zyr::driver::listraw::responder {

// Module 1 of the requesting side: hands every text that arrives to the
// output in order, then the end of the lines and the exit, and ends once
// the peer's FIN (or the end of its command invoker) has come and nothing
// is left. The session's thread that delivers the texts waits while
// 65,536 bytes or more are queued, until this module has taken them: what
// it takes wakes that wait. Texts come and go a TEXT BLOCK message at a
// time, so neither thread wakes the other for every line.
class ZyrdrListRawCommandReceiver : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::responder::ZyrdrListRawCommandReceiver";
    static constexpr uint64_t BYTE_LIMIT_ = 0x10000;

    explicit ZyrdrListRawCommandReceiver(ZyrdrListRawManager& manager);
    ~ZyrdrListRawCommandReceiver() override;

    // Takes the texts over, in order.
    void notifyTexts(std::vector<VuriListRawText>& texts);
    // A second exit code throws SefoIllegalStateException.
    void notifyExitCode(uint16_t exitCode);
    bool hasExitCode() const;
    uint16_t getExitCode() const;

protected:
    uint8_t _step() override;

private:
    // Everything queued, in order, into taken.
    void _takeAll(std::deque<VuriListRawText>& taken);
    // Whether a text may wait no longer: the module has stopped or the
    // operation is aborting.
    bool _gone() const;

    ZyrdrListRawManager& _manager;
    mutable std::mutex _lock;
    std::condition_variable _room;
    std::deque<VuriListRawText> _texts;
    bool _delivererWaiting = false;
    uint64_t _queuedBytes = 0;
    bool _exitCodeReceived = false;
    uint16_t _exitCode = 0;
    bool _started = false;
    bool _endOfLinesNotified = false;
    bool _exitNotified = false;
};

}  // namespace _zyr::driver::listraw::responder
