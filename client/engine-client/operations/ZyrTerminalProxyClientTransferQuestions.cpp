// A transfer's questions, from the event dispatcher to the transfer's
// worker and back.
#include <QtGlobal>

#include "client/engine-client/KobZyrFileConfirmation.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/ZyrTerminalProxyClientThreads.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"

namespace zyrtpc {

// The transfer is held by a reference of its own while the question is
// asked, outside the registry's lock. The question is put to the transfer's
// progress relay on this thread, not on the transfer's worker: the engine
// holds the transfer while it asks, so a worker in a round trip of the same
// transfer would wait for the engine while the engine waits for the answer.
// Questions are asked one after the other, in the order they came.
void ZyrTerminalProxyClientHandler::onTransferQuestion(const ZyrTerminalProxyClientDispatchedEvent& event, bool& yes,
                                                       bool& toAll, int) {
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
    fs::KobZyrTransferProgress* progress = transfer->gettransferProgress();
    try {
        if (_client == nullptr) {
            // No engine client to forward to: answered no.
        } else if (event.kind == 1 || event.kind == 2) {
            yes = _client->handleOverwriteConfirmation(event.sourcePath, event.sourceSize, event.sourceTime,
                                                       event.destPath, event.destSize, event.destTime, std::string(),
                                                       transfer->getTransferOptions(), progress, toAll) != 0;
        } else {
            const fs::KobZyrFileConfirmation question{.code = event.sourceIndex,
                                                      .sourcePath = event.sourcePath,
                                                      .sourceIsFolder = event.sourceIsFolder,
                                                      .sourceSize = event.sourceSize,
                                                      .sourceTime = event.sourceTime,
                                                      .destinationExists = event.destExists,
                                                      .destinationPath = event.destPath,
                                                      .destinationIsFolder = event.destIsFolder,
                                                      .destinationSize = event.destSize,
                                                      .destinationTime = event.destTime,
                                                      .text = std::string(),
                                                      .upload = transfer->isUpload()};
            yes = _client->handleFileConfirmation(question, transfer->getTransferOptions(), progress) != 0;
        }
    } catch (...) {
        // A question whose asking failed is answered no.
        yes = false;
        toAll = false;
    }
    if (event.kind == 1 || event.kind == 2) {
        qDebug("kob::zyrtpc::transfer::handle_evt_confirm_ow done (yes=%d to_all=%d).", yes, toAll);
    } else {
        qDebug("kob::zyrtpc::transfer::handle_evt_confirm_file done (passed=%d).", yes);
    }
    // An overwrite question that the transfer's stop ended (a suspension,
    // a cancel, the session lost) is answered no only once the engine has
    // the transfer's abort, ahead of it on the same channel: a no that came
    // first the engine could not tell from the user's refusal, and it would
    // record the file as declined, so that the resumed run passed it over
    // unasked. The no still goes, as every question is answered. A
    // file-filter answer is the filter's own and goes as it is.
    if ((event.kind == 1 || event.kind == 2) && !yes && progress != nullptr && progress->wasCanceled()) {
        try {
            transfer->abortOnce();
        } catch (const std::exception& e) {
            qInfo("kob::zyrtpc::handler::transfer_question abort skipped [%s].", e.what());
        } catch (...) {
            qInfo("kob::zyrtpc::handler::transfer_question abort skipped [exception].");
        }
    }
    if (transfer->refRelease()) delete transfer;
}

}  // namespace zyrtpc
