#include "client/session-operations/VeskSessionOperationAdmission.h"

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/shell/VeskUtility.h"

bool VeskSessionOperationAdmission::canRegister(const VeskSessionOperation& operation, int limit,
                                                const Sessions& sessions, QString& text, QString& informativeText) {
    if (limit < 1) return true;
    const auto kind = operation.localDiskIoType();
    int total = 0;
    QString detail;
    for (const auto& session : sessions) {
        const int n = session.second != nullptr ? session.second->countWorkingOperations(kind) : 0;
        if (n <= 0) continue;
        if (!detail.isEmpty()) detail += QLatin1Char('\n');
        detail += session.first + QStringLiteral(" : ") + VeskUtility::formatOperationQueueOperationsWorking(kind, n);
        total += n;
    }
    if (total < limit) return true;
    const QString dest = operation.destinationPath();
    switch (operation.type()) {
        case VeskSessionOperation::SESS_OP_TYPE_UPLOAD:
            text = VeskUtility::formatUploadOverConcurrentLimitText(dest);
            break;
        case VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD:
            text = VeskUtility::formatDownloadOverConcurrentLimitText(dest);
            break;
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE:
            text = VeskUtility::formatSyncToRemoteOverConcurrentLimitText(dest);
            break;
        case VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_LOCAL:
            text = VeskUtility::formatSyncToLocalOverConcurrentLimitText(dest);
            break;
    }
    informativeText = VeskUtility::formatOverConcurrentLimitMessage(total, limit) + QStringLiteral("\n\n") + detail;
    return false;
}
