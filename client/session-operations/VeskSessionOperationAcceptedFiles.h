#pragma once
// What the engine accepted of a transfer's sources, over all its runs: the
// sizes and the numbers of files and folders, the names of the files, and
// how many accepted files completed. The engine batches its acceptances
// and tells a file's end at once, so an end may come before the file's
// acceptance; it also reports its folders as completed, which are no
// files: a file counts as completed once both its acceptance and its end
// came. Thread safe.
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>

class VeskSessionOperationAcceptedFiles {
public:
    // How many accepted file names are kept.
    static constexpr int MAX_ACCEPTED_FILE_NAMES_ = 1000000;

    void addFiles(int64_t size, int64_t transferSize, uint64_t numFiles);
    void addDirs(uint64_t numDirs, uint64_t numEmptyDirs);
    // The engine named the files it accepted.
    void accept(const QStringList& paths);
    // Keeps the names (up to MAX_ACCEPTED_FILE_NAMES_), in their order.
    void keepNames(const QStringList& paths);
    // The engine told the end of a file or a folder.
    void complete(const QString& path);
    // A new run begins (a resumed one): it lists what is left.
    void beginRun();

    int64_t sizeAccepted() const { return _sizeAccepted.load(); }
    int64_t transferSizeAccepted() const { return _transferSizeAccepted.load(); }
    uint64_t numFilesAccepted() const { return _numFilesAccepted.load(); }
    uint64_t numDirsAccepted() const { return _numDirsAccepted.load(); }
    uint64_t numEmptyDirsAccepted() const { return _numEmptyDirsAccepted.load(); }
    uint64_t fileCompletedCount() const { return _fileCompletedCount.load(); }
    QStringList acceptedFileNames() const;
    // The files of the whole transfer once the current run has listed: the
    // ones it accepted and the ones the runs before completed.
    int64_t filesOfListing() const;

private:
    std::atomic<int64_t> _sizeAccepted{0}, _transferSizeAccepted{0};
    std::atomic<uint64_t> _numFilesAccepted{0}, _numDirsAccepted{0}, _numEmptyDirsAccepted{0};
    std::atomic<uint64_t> _fileCompletedCount{0};
    // The files accepted and completed before the current run began.
    std::atomic<uint64_t> _filesAcceptedBeforeRun{0}, _filesCompletedBeforeRun{0};
    mutable QMutex _mutex;  // the names and the two sets
    QStringList _acceptedFileNames;
    QSet<QString> _acceptedFiles;
    // The ends told of paths not yet accepted: folders, which are never
    // accepted, and files whose acceptance is still in the engine's batch.
    QSet<QString> _completedBeforeAccepted;
};
