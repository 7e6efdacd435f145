/*
 * Gathers what a transfer has to report beside its bytes and turns it into the closing notes.
 * Names, passed-over entries and the failure text sit behind one mutex, while the failed, declined
 * and grown counts are atomics changed outside it, so a reader during a run may see a name before
 * its count. Getters return copies made under the lock. The mutex is not recursive, so a method
 * that holds it must not call another that locks it.
 */
#include "client/session-operations/VeskSessionOperationOutcome.h"

#include <QStringList>
#include <limits>

#include "client/shell/VeskUtility.h"

void VeskSessionOperationOutcome::fileFailed(const QString& fileName, uint16_t reason, bool folder) {
    {
        QMutexLocker lock(&_mutex);
        _lastFailedFileName = fileName;
        // Only the first five failures are named: after seven, the list holds the first to the
        // fifth, the last name is the seventh and the count is 7.
        if (_failedFiles.size() < MAX_FAILED_FILES_NAMED_) _failedFiles.append(qMakePair(fileName, reason));
    }
    _saturatingIncrement(_fileFailedCount);
    if (folder) _saturatingIncrement(_folderFailedCount);
}

void VeskSessionOperationOutcome::fileNotOverwritten(const QString& fileName) {
    QMutexLocker lock(&_mutex);
    // A set, so a file passed over again by a resumed run still counts once.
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
    // This list is capped like the failed files, while fileGrown counts separately, so grownCount
    // can exceed the rows named here.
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

void VeskSessionOperationOutcome::setPassedOver(const PassedOver& count, const PassedOverRule& rule) {
    QMutexLocker lock(&_mutex);
    _passedOver = count;
    _passedOverRule = rule;
}

uint64_t VeskSessionOperationOutcome::passedOverCount() const {
    QMutexLocker lock(&_mutex);
    return _passedOver.entries + _passedOver.special;
}

QString VeskSessionOperationOutcome::endNotes(bool brief) const {
    QStringList notes;
    PassedOver count;
    PassedOverRule rule;
    {
        // Copied and released before the notes are built: notOverwrittenCount and grownFiles below
        // take the same mutex and would deadlock if it were still held.
        QMutexLocker lock(&_mutex);
        count = _passedOver;
        rule = _passedOverRule;
    }
    // Each note names the preference or option that takes its entries.
    if (count.entries > 0 && rule.hidden && rule.everyLink) {
        notes << (brief ? VeskUtility::formatTransferPassedOverWithLinksBrief(count.entries)
                        : VeskUtility::formatTransferPassedOverWithLinks(count.entries));
    } else if (count.entries > 0 && rule.hidden) {
        notes << (brief ? VeskUtility::formatTransferPassedOverBrief(count.entries)
                        : VeskUtility::formatTransferPassedOver(count.entries));
    } else if (count.entries > 0) {
        notes << (brief ? VeskUtility::formatTransferLinksLeftOutBrief(count.entries)
                        : VeskUtility::formatTransferLinksLeftOut(count.entries));
    }
    // Independent of the chain above, which adds at most one note, so a run can get both.
    if (count.special > 0) {
        notes << (brief ? VeskUtility::formatTransferSpecialFilesLeftOutBrief(count.special)
                        : VeskUtility::formatTransferSpecialFilesLeftOut(count.special));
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
    // A failed exchange reloads v, so the limit is tested again on the fresh value: 4294967294
    // goes to 4294967295 and stays there.
    while (v != std::numeric_limits<uint32_t>::max() && !counter.compare_exchange_weak(v, v + 1)) {}
}
