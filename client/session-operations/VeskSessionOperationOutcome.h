#pragma once
// What a transfer ends with beside its bytes: the files the engine
// reported failed (counted, and the first of them named with their reason
// codes), the overwrite questions answered No, the files that grew while
// they were sent, the entries passed over and the engine client's text of
// the failure that ended the last run, the files kept as the user chose
// not to overwrite them. The finishing rule and the texts
// read it; the run's worker thread writes it. Thread safe.
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <atomic>
#include <cstdint>

#include "client/session-operations/VeskPassedOverCount.h"

class VeskSessionOperationOutcome {
public:
    // How many failed and grown files are named.
    static constexpr int MAX_FAILED_FILES_NAMED_ = 5;

    // A file failed for a counted reason; folder when the entry is a
    // folder.
    void fileFailed(const QString& fileName, uint16_t reason, bool folder);
    void negativeUserResponse() { _saturatingIncrement(_negativeUserResponseCount); }
    void fileGrown() { _saturatingIncrement(_grownCount); }
    // The engine passed a file over as the user chose not to overwrite it;
    // a resumed run that passes it over again counts it once.
    void fileNotOverwritten(const QString& fileName);
    // The detail has the grown file's row: the bytes it was listed with.
    void nameGrownFile(const QString& path, int64_t listedBytes);
    // The entries the run left out, by the rule that left them out.
    void setPassedOver(const PassedOver& count, const PassedOverRule& rule);
    void setFailureText(const QString& text);

    // Each count stops at its largest value instead of wrapping.
    uint32_t fileFailedCount() const { return _fileFailedCount.load(); }
    uint32_t folderFailedCount() const { return _folderFailedCount.load(); }
    uint32_t negativeUserResponseCount() const { return _negativeUserResponseCount.load(); }
    uint32_t grownCount() const { return _grownCount.load(); }
    // Of every kind.
    uint64_t passedOverCount() const;
    uint64_t notOverwrittenCount() const;
    QString lastNotOverwrittenFileName() const;
    // Whether a file failed, and whether an overwrite was declined: a
    // completed run then ends failed, or done.
    bool hasNegativeResult() const { return fileFailedCount() != 0; }
    bool hasNegativeUserResponse() const { return negativeUserResponseCount() != 0; }
    // The failed files as the engine named them, in its order.
    QList<QPair<QString, uint16_t>> failedFiles() const;
    QString lastFailedFileName() const;
    QList<QPair<QString, int64_t>> grownFiles() const;
    QString failureText() const;
    // The entries passed over, the files not overwritten and the files
    // that grew, one note a line;
    // in brief, each a count, on one line.
    QString endNotes(bool brief) const;

private:
    static void _saturatingIncrement(std::atomic<uint32_t>& counter);

    std::atomic<uint32_t> _fileFailedCount{0}, _folderFailedCount{0}, _negativeUserResponseCount{0}, _grownCount{0};
    mutable QMutex _mutex;  // the names, the entries left out and the text
    PassedOver _passedOver;
    PassedOverRule _passedOverRule;
    QList<QPair<QString, uint16_t>> _failedFiles;
    QString _lastFailedFileName;
    QSet<QString> _notOverwritten;
    QString _lastNotOverwrittenFileName;
    QList<QPair<QString, int64_t>> _grownFiles;
    QString _failureText;
};
