#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace _zyr::driver {

// The records of a file operation in flight on one side, by their 32-bit
// sequence; the map owns them until they are taken out. Bounded by the
// capacity it was made with.
template <class File>
class VuriFileOperationFileMap {
public:
    explicit VuriFileOperationFileMap(size_t capacity) : _capacity(capacity) {}

    // False when full; the map owns the file from then on.
    bool put(File* file) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_files.size() >= _capacity) return false;
        _files[file->getSequence()].reset(file);
        return true;
    }
    // What putNew did: the map took the file, or left it to the caller
    // because one of its sequence is there already or the map is full.
    enum class Put { TAKEN, PRESENT, FULL };
    Put putNew(File* file) {
        std::lock_guard<std::mutex> guard(_lock);
        if (_files.count(file->getSequence()) != 0) return Put::PRESENT;
        if (_files.size() >= _capacity) return Put::FULL;
        _files[file->getSequence()].reset(file);
        return Put::TAKEN;
    }
    // The file of the sequence, when there is one and accept (called under
    // the map's lock, so the file cannot be taken out meanwhile) takes it;
    // else null, and found tells whether there was one.
    template <class Accept>
    File* claim(uint32_t sequence, Accept accept, bool& found) {
        std::lock_guard<std::mutex> guard(_lock);
        const auto at = _files.find(sequence);
        found = at != _files.end();
        if (!found || !accept(*at->second)) return nullptr;
        return at->second.get();
    }
    File* query(uint32_t sequence) {
        std::lock_guard<std::mutex> guard(_lock);
        const auto found = _files.find(sequence);
        return found == _files.end() ? nullptr : found->second.get();
    }
    size_t size() {
        std::lock_guard<std::mutex> guard(_lock);
        return _files.size();
    }
    // Ownership of the file, whether the map held it or not.
    std::unique_ptr<File> take(File* file) {
        std::lock_guard<std::mutex> guard(_lock);
        const auto found = _files.find(file->getSequence());
        if (found != _files.end() && found->second.get() == file) {
            std::unique_ptr<File> owned = std::move(found->second);
            _files.erase(found);
            return owned;
        }
        return std::unique_ptr<File>(file);
    }

private:
    const size_t _capacity;
    std::mutex _lock;
    std::map<uint32_t, std::unique_ptr<File>> _files;
};

}  // namespace _zyr::driver
