#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a rename and a link ask for besides the connection: the option word,
// the sources in the order they were added and the destination. The sets
// hold options only; they check nothing.
class ZyrnInitiatorRenameLinkProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorRenameLinkProperties() = default;
    ZyrnInitiatorRenameLinkProperties(const ZyrnInitiatorRenameLinkProperties& other) = default;
    ZyrnInitiatorRenameLinkProperties& operator=(const ZyrnInitiatorRenameLinkProperties& other) = default;
    ~ZyrnInitiatorRenameLinkProperties() override = default;

    void addSource(const std::string& source) { _sources.push_back(source); }
    uint64_t getNumberOfSources() const { return _sources.size(); }
    const std::string& getSource(size_t index) const { return _sources.at(index); }
    void resetSourceIterator() { _cursor = 0; }
    bool hasNextSource() const { return _cursor < _sources.size(); }
    // SefoIllegalStateException at the end.
    const std::string& nextSource();

    void setDestination(const std::string& destination) { _destination = destination; }
    const std::string& getDestination() const { return _destination; }

    uint32_t getOptionWord() const { return _options; }

protected:
    bool _hasOption(uint32_t bit) const { return (_options & bit) == bit; }
    void _setOption(uint32_t bit, bool on) { _options = on ? (_options | bit) : (_options & ~bit); }

private:
    uint32_t _options = 0;
    std::vector<std::string> _sources;
    size_t _cursor = 0;
    std::string _current;
    std::string _destination;
};

}  // namespace _zyr::node
