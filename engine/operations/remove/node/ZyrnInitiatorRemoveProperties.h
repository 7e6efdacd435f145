#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/operations/remove/VuriRemoveWire.h"

namespace _zyr::node {

// What a remove asks for besides the connection: the remote paths in the
// order they were added (each may be a name pattern the owning side
// expands) and six switches. The set holds options only; it checks nothing.
class ZyrnInitiatorRemoveProperties : public ZyrnInitiatorProperties {
public:
    using Bits = _zyr::driver::remove::VuriRemoveOptionBits;

    ZyrnInitiatorRemoveProperties() = default;
    // The cursor is not copied: a copy starts with resetPathIterator.
    ZyrnInitiatorRemoveProperties(const ZyrnInitiatorRemoveProperties& other);
    ZyrnInitiatorRemoveProperties& operator=(const ZyrnInitiatorRemoveProperties& other);
    ~ZyrnInitiatorRemoveProperties() override = default;
    ZyrnInitiatorRemoveProperties* createClone() const override { return new ZyrnInitiatorRemoveProperties(*this); }

    void addPath(const std::string& path) { _paths.push_back(path); }
    uint64_t getNumberOfPaths() const { return _paths.size(); }
    void resetPathIterator() { _cursor = 0; }
    bool hasNextPath() const { return _cursor < _paths.size(); }
    // SefoIllegalStateException past the last path.
    const std::string& nextPath();

    bool isForce() const { return _has(Bits::FORCE_); }
    void setForce(bool on) { _set(Bits::FORCE_, on); }
    bool isRecursive() const { return _has(Bits::RECURSIVE_); }
    void setRecursive(bool on) { _set(Bits::RECURSIVE_, on); }
    bool isRemoveEmptyDirs() const { return _has(Bits::DELETE_EMPTY_DIRECTORY_); }
    void setRemoveEmptyDirs(bool on) { _set(Bits::DELETE_EMPTY_DIRECTORY_, on); }
    bool isVerbose() const { return _has(Bits::PRINT_RESULTS_); }
    void setVerbose(bool on) { _set(Bits::PRINT_RESULTS_, on); }
    bool isPromptEvery() const { return _has(Bits::PROMPT_EVERY_); }
    void setPromptEvery(bool on) { _set(Bits::PROMPT_EVERY_, on); }
    bool isPromptOnce() const { return _has(Bits::PROMPT_ONCE_); }
    void setPromptOnce(bool on) { _set(Bits::PROMPT_ONCE_, on); }
    uint32_t getOptionWord() const { return _options; }

private:
    bool _has(uint32_t bit) const { return (_options & bit) == bit; }
    void _set(uint32_t bit, bool on) { _options = on ? (_options | bit) : (_options & ~bit); }

    uint32_t _options = 0;
    std::vector<std::string> _paths;
    size_t _cursor = 0;
    std::string _current;
};

}  // namespace _zyr::node
