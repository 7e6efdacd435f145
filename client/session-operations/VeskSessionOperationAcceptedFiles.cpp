#include "client/session-operations/VeskSessionOperationAcceptedFiles.h"

void VeskSessionOperationAcceptedFiles::addFiles(int64_t size, int64_t transferSize, uint64_t numFiles) {
    _sizeAccepted += size;
    _transferSizeAccepted += transferSize;
    _numFilesAccepted += numFiles;
}

void VeskSessionOperationAcceptedFiles::addDirs(uint64_t numDirs, uint64_t numEmptyDirs) {
    _numDirsAccepted += numDirs;
    _numEmptyDirsAccepted += numEmptyDirs;
}

void VeskSessionOperationAcceptedFiles::accept(const QStringList& paths) {
    QMutexLocker lock(&_mutex);
    for (const QString& path : paths) {
        _acceptedFiles.insert(path);
        if (_completedBeforeAccepted.remove(path)) ++_fileCompletedCount;
    }
}

void VeskSessionOperationAcceptedFiles::keepNames(const QStringList& paths) {
    QMutexLocker lock(&_mutex);
    for (const QString& path : paths) {
        if (_acceptedFileNames.size() >= MAX_ACCEPTED_FILE_NAMES_) break;
        _acceptedFileNames.append(path);
    }
}

void VeskSessionOperationAcceptedFiles::complete(const QString& path) {
    QMutexLocker lock(&_mutex);
    if (_acceptedFiles.contains(path)) {
        ++_fileCompletedCount;
    } else {
        _completedBeforeAccepted.insert(path);
    }
}

void VeskSessionOperationAcceptedFiles::beginRun() {
    _filesAcceptedBeforeRun = _numFilesAccepted.load();
    _filesCompletedBeforeRun = _fileCompletedCount.load();
}

QStringList VeskSessionOperationAcceptedFiles::acceptedFileNames() const {
    QMutexLocker lock(&_mutex);
    return _acceptedFileNames;
}

int64_t VeskSessionOperationAcceptedFiles::filesOfListing() const {
    return static_cast<int64_t>(_numFilesAccepted - _filesAcceptedBeforeRun + _filesCompletedBeforeRun);
}
