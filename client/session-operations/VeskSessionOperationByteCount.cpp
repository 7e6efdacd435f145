#include "client/session-operations/VeskSessionOperationByteCount.h"

#include <algorithm>

int64_t VeskSessionOperationByteCount::startFile(const QString& fileName, int64_t size) {
    QMutexLocker lock(&_mutex);
    const int64_t counted = std::min<int64_t>(_takeInterrupted(fileName), std::max<int64_t>(size, 0));
    // The engine counts the bytes of small files after several of them
    // started: what the file before still waits to make up for stays, as
    // far as the destination holds parts this run, which the engine reports
    // as written again. A file it sends nothing of (whole already) leaves
    // nothing held, and the next file's bytes count from its start.
    const int64_t carried = std::min(_countedBeforeRun, _heldThisRun.load());
    _countedBeforeRun = carried + counted;
    _currentFile = fileName;
    _inFlight[fileName] = counted;
    return counted;
}

int64_t VeskSessionOperationByteCount::_takeInterrupted(const QString& fileName) {
    // A resumed download names its files from the folder it was asked for,
    // where the first run named them from inside it ("one/big", "big"): a
    // name matches the one it ends with after a "/", the longest such.
    auto best = _interrupted.end();
    for (auto file = _interrupted.begin(); file != _interrupted.end(); ++file) {
        const QString& name = file.key();
        const bool same = name == fileName || fileName.endsWith(QLatin1Char('/') + name) ||
                          name.endsWith(QLatin1Char('/') + fileName);
        if (same && (best == _interrupted.end() || name.size() > best.key().size())) best = file;
    }
    if (best == _interrupted.end()) return 0;
    const int64_t counted = best.value();
    _interrupted.erase(best);
    return counted;
}

VeskSessionOperationByteCount::Added VeskSessionOperationByteCount::add(int64_t size) {
    Added added{size, 0};
    {
        QMutexLocker lock(&_mutex);
        const int64_t again = std::min(_countedBeforeRun, size);
        _countedBeforeRun -= again;
        added.counted -= again;
        const auto file = _inFlight.find(_currentFile);
        if (file != _inFlight.end()) {
            *file += added.counted;
            added.eachFile = *file;
        }
    }
    _transfered += added.counted;
    _eachRun += size;
    return added;
}

void VeskSessionOperationByteCount::endFile(const QString& fileName) {
    QMutexLocker lock(&_mutex);
    _inFlight.remove(fileName);
}

void VeskSessionOperationByteCount::suspend() {
    QMutexLocker lock(&_mutex);
    for (auto file = _inFlight.cbegin(); file != _inFlight.cend(); ++file) _interrupted[file.key()] += file.value();
    _inFlight.clear();
}

int64_t VeskSessionOperationByteCount::interrupted(const QString& fileName) const {
    QMutexLocker lock(&_mutex);
    return _interrupted.value(fileName);
}

void VeskSessionOperationByteCount::beginRun() {
    {
        QMutexLocker lock(&_mutex);
        _countedBeforeRun = 0;
        _currentFile.clear();
    }
    _eachRun = 0;
    _heldThisRun = 0;
}

int64_t VeskSessionOperationByteCount::writtenThisRun() const {
    return std::max<int64_t>(0, _eachRun.load() - _heldThisRun.load());
}
