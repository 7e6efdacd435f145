/*
 * Passes each engine callback directly to the operation on the calling thread, turning UTF-8
 * strings and date fields into Qt values on the way. Nothing is queued, so the engine continues
 * only after the operation's method returns, and the two confirmations hand back its answer. The
 * four callbacks that end a run set _ended before they tell the operation, so ended() is already
 * true while it handles the end. The operation is held by plain pointer and must outlive this
 * relay.
 */
#include "client/session-operations/VeskSessionOperationProgress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QtGlobal>

#include "client/session-operations/VeskSessionOperation.h"

namespace {

// The engine tells a file's time as the local date and time it reads.
QDateTime fromDateTime(const fs::KobZyrDateTime& t) {
    // An impossible date, such as month 0, gives an invalid QDateTime; a valid date with an
    // impossible time falls back to midnight.
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::LocalTime);
}

QString fromUtf8(const std::string& s) {
    // The size is passed so that the text does not end at an embedded null. Bytes that are not
    // valid UTF-8 become replacement characters, so such a name cannot be turned back into the
    // original bytes.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void VeskSessionOperationProgress::notifyRecordingPath(const std::string& path) {
    _op->setRecordingPath(fromUtf8(path));
}
void VeskSessionOperationProgress::startTransfer(const std::string& name, int64_t size) {
    _op->startTransfer(fromUtf8(name), size);
}
void VeskSessionOperationProgress::onTransferred(int64_t bytes) {
    _op->addTransferred(bytes);
}
void VeskSessionOperationProgress::onTransferCompleted(const std::string& name) {
    _op->onTransferCompleted(fromUtf8(name));
}
void VeskSessionOperationProgress::onTransferFailed(const std::string& name, uint16_t reason) {
    _op->onTransferFailed(fromUtf8(name), reason);
}
void VeskSessionOperationProgress::onTransferGrown(const std::string& name) {
    _op->onTransferGrown(fromUtf8(name));
}
void VeskSessionOperationProgress::onFailureText(const std::string& text) {
    _op->onFailureText(fromUtf8(text));
}
void VeskSessionOperationProgress::onAborted() {
    _ended = true;
    _op->onAborted();
}
void VeskSessionOperationProgress::onDisconnected() {
    _ended = true;
    _op->onDisconnected();
}
void VeskSessionOperationProgress::onCompleted() {
    // Runs before _ended is set, so ended() stays false while the work lasts and the operation
    // hears of completion only afterwards. Calling an empty std::function would throw, hence the
    // test.
    if (_beforeCompleted) _beforeCompleted();
    _ended = true;
    _op->onCompleted();
}
void VeskSessionOperationProgress::onFailed() {
    _ended = true;
    _op->onFailed();
}
void VeskSessionOperationProgress::onListed(int64_t first, int64_t second) {
    _op->onListed(first, second);
}
void VeskSessionOperationProgress::onFilesAccepted(int64_t totalSize, int64_t totalBytes, uint64_t files) {
    _op->onFilesAccepted(totalSize, totalBytes, files);
}
void VeskSessionOperationProgress::onFilesAcceptedFileNames(const std::list<std::string>& names) {
    QStringList paths;
    for (const auto& n : names) paths << fromUtf8(n);
    _op->onFilesAcceptedFileNames(paths);
}
void VeskSessionOperationProgress::onFilesAcceptedDir(int64_t first, int64_t second) {
    // Both values must be zero or more: the cast would turn -1 into 18446744073709551615.
    _op->onFilesAcceptedDir(static_cast<uint64_t>(first), static_cast<uint64_t>(second));
}
bool VeskSessionOperationProgress::handleOverwriteConfirmation(const std::string& sourcePath, int64_t sourceSize,
                                                               const fs::KobZyrDateTime& sourceTime,
                                                               const std::string& targetPath, int64_t targetSize,
                                                               const fs::KobZyrDateTime& targetTime,
                                                               const std::string& text, bool& toAll) {
    qDebug("sess::op_type::handle_ow_confirm");
    // toAll goes through by reference, so what the operation writes to it reaches the engine's own
    // variable along with the returned answer.
    return _op->handleOverwriteConfirmation(fromUtf8(sourcePath), sourceSize, fromDateTime(sourceTime),
                                            fromUtf8(targetPath), targetSize, fromDateTime(targetTime), fromUtf8(text),
                                            toAll);
}
bool VeskSessionOperationProgress::handleFileConfirmation(const fs::KobZyrFileConfirmation& question) {
    qDebug("sess::op_type::handle_file_confirm");
    // Designated initializers must stay in the order in which the target struct declares its
    // fields; a field added to the question has to be added here too, or it keeps its default.
    return _op->handleFileConfirmation({.code = question.code,
                                        .sourcePath = fromUtf8(question.sourcePath),
                                        .sourceIsFolder = question.sourceIsFolder,
                                        .sourceSize = question.sourceSize,
                                        .sourceTime = fromDateTime(question.sourceTime),
                                        .destinationExists = question.destinationExists,
                                        .destinationPath = fromUtf8(question.destinationPath),
                                        .destinationIsFolder = question.destinationIsFolder,
                                        .destinationSize = question.destinationSize,
                                        .destinationTime = fromDateTime(question.destinationTime),
                                        .text = fromUtf8(question.text),
                                        .upload = question.upload});
}
