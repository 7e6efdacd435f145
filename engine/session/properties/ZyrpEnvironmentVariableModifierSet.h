#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/properties/ZyrpEnvironmentModifier.h"
#include "engine/session/properties/ZyrpEnvironmentVariableModifier.h"

namespace _zyr::proto {

// The environment-variable modifiers of one session, in the order added:
// either the requests (the requesting side's wishes, or what the accepting
// side received in HELLO) or the results the accepting side returns. Life:
// init once, add any number, fix; iteration from init on, one at a time.
//
// Values never reach the log, and a set of results never holds a value:
// what the accepting process's environment contains is not handed back to
// the peer.
class ZyrpEnvironmentVariableModifierSet : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static ZyrpEnvironmentVariableModifierSet* createInstance();

    ZyrpEnvironmentVariableModifierSet() = default;
    ~ZyrpEnvironmentVariableModifierSet() override;
    ZyrpEnvironmentVariableModifierSet(const ZyrpEnvironmentVariableModifierSet&) = delete;
    ZyrpEnvironmentVariableModifierSet& operator=(const ZyrpEnvironmentVariableModifierSet&) = delete;

    // A second init throws SefoIllegalStateException and changes nothing.
    void init(bool asResponse);
    // Before init or after fix SefoIllegalStateException; an empty name
    // SefoIllegalArgumentException. Nothing is added then.
    void add(uint8_t command, bool overwrite, const std::string& name, const std::string& value, uint16_t errorCode);
    // Before init SefoIllegalStateException.
    void fix();

    bool isInitialized() const noexcept { return _initialized; }
    bool isFixed() const noexcept { return _fixed; }
    bool isResponse() const noexcept { return _response; }
    bool hasModifiers() const;

    // The three throw SefoIllegalStateException before init; next also past
    // the last entry, leaving the outputs untouched.
    void resetIterator();
    bool hasNext() const;
    void next(uint8_t& command, bool& overwrite, std::string& name, std::string& value, uint16_t& errorCode);
    // Every entry in order, without moving the iterator.
    std::vector<ZyrpEnvironmentModifier> snapshot() const;

    // Refused: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    void _requireInitialized(int32_t line) const;

    mutable std::mutex _lock;
    bool _initialized = false;
    bool _fixed = false;
    bool _response = false;
    std::vector<std::unique_ptr<ZyrpEnvironmentVariableModifier>> _entries;
    size_t _position = 0;
};

}  // namespace _zyr::proto
