#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/operations/files/VuriOperationFile.h"

namespace _zyr::driver {

// The files in flight of an operation, keyed by their 32-bit file sequence
// and bounded by a capacity (0 until setCapacity) and by 100,000 entries
// whatever the capacity. The map does not own its files while they are in
// it; _destruct and _destructFiles delete what is left at the end.
class VuriOperationFileMap {
public:
    static constexpr uint64_t MAXIMUM_ENTRIES_ = 100000;

    VuriOperationFileMap() = default;
    virtual ~VuriOperationFileMap();

    VuriOperationFileMap(const VuriOperationFileMap&) = delete;
    VuriOperationFileMap& operator=(const VuriOperationFileMap&) = delete;

    virtual void setCapacity(uint64_t capacity);
    virtual uint64_t size();
    // Returns at once when there is room, else waits once (no loop) for a
    // change or at most timeoutUsec; 0, or a time beyond a signed 32-bit
    // value, waits 16 ms.
    virtual void waitForPut(uint64_t timeoutUsec);
    // False when full. A file already stored under the sequence is replaced
    // and handed back through replaced (null when there was none).
    virtual bool put(uint32_t sequence, VuriOperationFile* file, VuriOperationFile** replaced = nullptr);
    virtual VuriOperationFile* get(uint32_t sequence);
    // The file taken out, not deleted; null when absent.
    virtual VuriOperationFile* remove(uint32_t sequence);
    virtual bool _cond_satisfied_to_put() const;

    // Capacity to 0, every file deleted.
    void _destruct();
    // Every file deleted; the capacity stays.
    void _destructFiles();

private:
    uint64_t _capacity = 0;
    std::mutex _mutex;
    std::condition_variable _cond;
    std::unordered_map<uint32_t, VuriOperationFile*> _files;
};

}  // namespace _zyr::driver
