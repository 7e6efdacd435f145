// A transfer's questions, from the event dispatcher to the transfer's
// worker and back.
#include <QtGlobal>
#include <chrono>
#include <thread>

#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"

namespace zyrtpc {

// The transfer is held by a reference of its own while the question
// waits, outside the registry's lock, so that the receiver goes on
// delivering the transfer's notifications and the worker its round trips.
void ZyrTerminalProxyClientHandler::onTransferQuestion(const ZyrTerminalProxyClientDispatchedEvent& event, bool& yes,
                                                       bool& toAll, int waitMs) {
    yes = false;
    toAll = false;
    ZyrTerminalProxyClientTransfer* transfer = nullptr;
    {
        std::lock_guard<std::mutex> lock(_registryLock);
        ZyrTerminalProxyClientOperation* operation = _findOperation(event.terminalId, event.operationId);
        if (operation == nullptr || operation->getIndicator() != ZyrTerminalProxyClientOperation::kTransfer) {
            qInfo("kob::zyrtpc::handler::transfer_question skipped [no_transfer].");
            return;
        }
        transfer = static_cast<ZyrTerminalProxyClientTransfer*>(operation);
        transfer->refRetain();
    }
    ZyrTerminalProxyClientTransfer::Event* question = nullptr;
    const bool overwrite = event.kind == 1 || event.kind == 2;
    const uint16_t pushed = overwrite ? transfer->pushConfirmOverwriteRequested(
                                            event.sourcePath, event.sourceSize, &event.sourceTime, event.destPath,
                                            event.destSize, &event.destTime, event.destPath, question)
                                      : transfer->pushConfirmFileRequested(
                                            event.sourceIndex, event.sourcePath, event.sourceIsFolder, event.sourceSize,
                                            &event.sourceTime, event.destExists, event.destPath, event.destIsFolder,
                                            event.destSize, &event.destTime, event.destPath, question);
    if (pushed == 0) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const uint16_t answered = overwrite ? transfer->waitForConfirmOverwriteReponse(question, yes, toAll)
                                                : transfer->waitForConfirmFileReponse(question, yes);
            if (answered != kTimedOut) break;
            // A session that broke, a transfer nobody runs any more, or no
            // answer in time: the question is taken back and refused. Once
            // the worker has it, its answer is waited for.
            const bool gone = !_checkErrors(true) || transfer->refCount() <= 1;
            if ((gone || std::chrono::steady_clock::now() >= limit) && transfer->withdrawQuestion(question)) {
                delete question;
                yes = false;
                toAll = false;
                qInfo("kob::zyrtpc::handler::transfer_question refused [%s].", gone ? "gone" : "timed_out");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (transfer->refRelease()) delete transfer;
}

}  // namespace zyrtpc
