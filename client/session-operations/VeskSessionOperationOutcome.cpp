#include "client/session-operations/VeskSessionOperationOutcome.h"

#include <QStringList>
#include <limits>

#include "client/shell/VeskUtility.h"

void VeskSessionOperationOutcome::fileFailed(const QString& fileName, uint16_t reason, bool folder) {
    {
        QMutexLocker lock(&_mutex);
        _lastFailedFileName = fileName;
        if (_failedFiles.size() < MAX_FAILED_FILES_NAMED_) _failedFiles.append(qMakePair(fileName, reason));
    }
    _saturatingIncrement(_fileFailedCount);
    if (folder) _saturatingIncrement(_folderFailedCount);
}

void VeskSessionOperationOutcome::fileNotOverwritten(const QString& fileName) {
    QMutexLocker lock(&_mutex);
    _notOverwritten.insert(fileName);
    _lastNotOverwrittenFileName = fileName;
}

uint64_t VeskSessionOperationOutcome::notOverwrittenCount() const {
    QMutexLocker lock(&_mutex);
    return static_cast<uint64_t>(_notOverwritten.size());
}

QString VeskSessionOperationOutcome::lastNotOverwrittenFileName() const {
    QMutexLocker lock(&_mutex);
    return _lastNotOverwrittenFileName;
}

void VeskSessionOperationOutcome::nameGrownFile(const QString& path, int64_t listedBytes) {
    QMutexLocker lock(&_mutex);
    if (_grownFiles.size() < MAX_FAILED_FILES_NAMED_) _grownFiles.append(qMakePair(path, listedBytes));
}

void VeskSessionOperationOutcome::setFailureText(const QString& text) {
    QMutexLocker lock(&_mutex);
    _failureText = text;
}

QList<QPair<QString, uint16_t>> VeskSessionOperationOutcome::failedFiles() const {
    QMutexLocker lock(&_mutex);
    return _failedFiles;
}

QString VeskSessionOperationOutcome::lastFailedFileName() const {
    QMutexLocker lock(&_mutex);
    return _lastFailedFileName;
}

QList<QPair<QString, int64_t>> VeskSessionOperationOutcome::grownFiles() const {
    QMutexLocker lock(&_mutex);
    return _grownFiles;
}

QString VeskSessionOperationOutcome::failureText() const {
    QMutexLocker lock(&_mutex);
    return _failureText;
}

QString VeskSessionOperationOutcome::endNotes(bool brief) const {
    QStringList notes;
    if (const uint64_t count = passedOverCount(); count > 0 && _passedOverWithLinks.load()) {
        notes << (brief ? VeskUtility::formatTransferPassedOverWithLinksBrief(count)
                        : VeskUtility::formatTransferPassedOverWithLinks(count));
    } else if (count > 0) {
        notes << (brief ? VeskUtility::formatTransferPassedOverBrief(count)
                        : VeskUtility::formatTransferPassedOver(count));
    }
    if (const uint64_t count = notOverwrittenCount(); count > 0) {
        notes << (brief ? VeskUtility::formatTransferNotOverwrittenBrief(count)
                        : VeskUtility::formatTransferNotOverwritten(count));
    }
    if (grownCount() > 0) {
        notes << (brief ? VeskUtility::formatTransferGrownBrief(grownCount())
                        : VeskUtility::formatTransferGrownFiles(grownFiles(), grownCount()));
    }
    return notes.join(brief ? QLatin1Char(' ') : QLatin1Char('\n'));
}

void VeskSessionOperationOutcome::_saturatingIncrement(std::atomic<uint32_t>& counter) {
    uint32_t v = counter.load();
    while (v != std::numeric_limits<uint32_t>::max() && !counter.compare_exchange_weak(v, v + 1)) {}
}
