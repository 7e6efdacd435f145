#pragma once
// A transfer's questions about single files, asked of the client: may an
// existing destination file be overwritten, and (when the client asked for
// it at creation) is a file to be transferred at all. The asking transfer
// thread waits until the receiver loop hands over the client's answer. One
// question per handler is open at a time; an answer is taken only when it
// names that question (command id and sequence), so a late or repeated one
// is dropped. Once the handler is torn down (the operation is aborted, or
// the client has gone) an open question and every later one is answered
// no, as is an open question whose answer can no longer come because the
// sender has stopped writing.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/tools-api/interaction/ZyrTransferInteractionHandler.h"
#include "zyrtpipc/cmd/operation/confirm.h"

namespace _zyr::_pi::terminal {

class ZyrTerminalProxySender;

struct ZyrTerminalProxyTransferInitiatorQuestions;
struct ZyrTerminalProxyTransferResponderQuestions;

template <class Base, class Questions>
class ZyrTerminalProxyTransferConfirmationHandlerOn : public Base {
public:
    void init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender, bool fileFilter);
    void teardown();

    bool isOverwriteConfirmationEnabled() override { return true; }
    bool isFileFilterEnabled() override { return _fileFilter; }
    bool onOverwriteRequested(const std::string& path, const std::string& sourcePath, int64_t sourceSize,
                              const struct tm& sourceModified, const std::string& destinationPath,
                              int64_t destinationSize, const struct tm& destinationModified, bool& toAll) override;
    bool onFileRequested(uint32_t sourceInfo, uint32_t sourceIndex, const std::string& sourcePath, int64_t sourceSize,
                         const struct tm& sourceModified, uint32_t destinationInfo, const std::string& destinationPath,
                         int64_t destinationSize, const struct tm& destinationModified) override;

    // The client's answer (on the receiver loop): true when it answered
    // the open question and was taken.
    bool notifyOverwriteAccepted(const __ZYRTPIPC_CMD_RESP& answer, bool yes, bool toAll);

private:
    struct Decision {
        bool yes = false;
        bool toAll = false;
    };
    // Waits for the slot, queues the question (send makes, fills and
    // pushes it; false when that failed: SefoStdException), waits for the
    // answer.
    template <class Send>
    Decision _ask(Send send);
    // Addresses a new question to this operation and puts its two paths
    // in; false (the question released) when a path does not fit a text
    // argument.
    template <class Request>
    bool _addressed(Request* request, const std::string& destinationPath, const std::string& sourcePath);
    // Queues the request and keeps it as the open question; false (the
    // request released) when the sender refused it.
    template <class Request>
    bool _push(Request* request);

    uint16_t _termId = 0;
    uint16_t _opId = 0;
    ZyrTerminalProxySender* _sender = nullptr;
    bool _fileFilter = false;
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _asking = false;
    bool _tornDown = false;
    __ZYRTPIPC_CMD_REQ _question{};
    Decision _answer;
    bool _answerReady = false;
};

using ZyrTerminalProxyOperationTransferInitiatorOverwriteConfirmationHandler =
    ZyrTerminalProxyTransferConfirmationHandlerOn<zyr::interaction::ZyrTransferInitiatorInteractionHandler,
                                                  ZyrTerminalProxyTransferInitiatorQuestions>;
using ZyrTerminalProxyOperationTransferResponderOverwriteConfirmationHandler =
    ZyrTerminalProxyTransferConfirmationHandlerOn<zyr::interaction::ZyrTransferResponderInteractionHandler,
                                                  ZyrTerminalProxyTransferResponderQuestions>;

}  // namespace _zyr::_pi::terminal
