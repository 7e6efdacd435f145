#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriMessageQueue.h"

namespace _zyr::driver::_session::q {

// A queue that gathers small responses into one bundle message before it
// queues them, up to a number of responses and a size in bytes. Signalling,
// closing and aborting first queue what the bundle holds, so a bundle built
// before a signal request leaves without the after-signal mark.
class VuriBundlingSupportedMessageQueue : public VuriMessageQueue {
public:
    virtual void setMaximumNumberOfMessagesOnce(uint32_t maximum);
    virtual void setMaximumSizeOfMessagesOnce(uint32_t maximum);
    virtual bool hasBuffered() const = 0;
    virtual void flushBuffered() { _flushBuffered(); }

    void setSignaled() override;
    void noFurtherOffer() override;
    void abort() override;

protected:
    virtual void _flushBuffered() = 0;
    uint32_t _maximumNumber() const { return _maximumNumberOnce; }
    uint32_t _maximumSize() const { return _maximumSizeOnce; }

private:
    uint32_t _maximumNumberOnce = 0;
    uint32_t _maximumSizeOnce = 0;
};

}  // namespace _zyr::driver::_session::q
