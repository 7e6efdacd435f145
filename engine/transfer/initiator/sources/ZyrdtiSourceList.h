#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/operations/files/VuriInputFileList.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"

namespace _zyr::driver::transfer::initiator {

// The sending side's sources in the order they were added, filled by a
// supplier while a consumer takes them (a consumer that caught up gets the
// next source added). The list owns its sources. It also tracks whether
// every source so far was missing, and whether every source so far is a
// directory the transfer will omit; with no source both hold.
class ZyrdtiSourceList : public VuriInputFileList {
public:
    ZyrdtiSourceList() = default;
    ~ZyrdtiSourceList() override = default;

    // Both set before the first add: the sources are patterns; omitted
    // directories are tracked.
    void setRegex(bool regex) { _regex = regex; }
    void setCheckOmitDir(bool check) { _checkOmitDir = check; }
    uint64_t getNumberOfSources() { return size(); }
    ZyrdtiSource* next() override { return static_cast<ZyrdtiSource*>(VuriInputFileList::next()); }
    bool isAnySourceNotFound() const { return _anySourceNotFound; }
    // The sources found missing while every source so far was.
    std::vector<const ZyrdtiSource*> missingSources();
    bool isAnySourceOmitDir() const { return _anySourceOmitDir; }

    // Counts every source added and the end of the supply. A consumer that
    // found nothing to take reads it before, and then waits once, for at
    // most the given time (0: 16 ms), unless it has changed since.
    uint64_t getNumberOfChanges();
    void waitForSource(uint64_t seenChanges, uint32_t microseconds);

    // add takes the source; null throws SefoNullPointerException, an input
    // file that is no source SefoIllegalArgumentException (it stays the
    // caller's).
    void _add(VuriInputFile* file) override;
    void _finishSupply() override;

private:
    void _track(const ZyrdtiSource& source);
    void _notifyChanged();

    bool _regex = false;
    bool _checkOmitDir = false;
    std::atomic<bool> _anySourceNotFound{true};
    std::atomic<bool> _anySourceOmitDir{true};
    std::vector<const ZyrdtiSource*> _missing;
    std::mutex _changesMutex;
    std::condition_variable _changed;
    uint64_t _changes = 0;
};

}  // namespace _zyr::driver::transfer::initiator
