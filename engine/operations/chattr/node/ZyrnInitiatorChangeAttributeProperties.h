#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a change-attributes asks for besides the connection: the remote
// files in the order they were added (duplicates kept), the link and walk
// switches, the new mode (a substitute, bits to add and to remove, or a
// chmod-style text) and the new owner and group (by number or by name).
// The set checks nothing and converts nothing; where the options meet, the
// owning side decides what wins. A copy carries everything; its cursor must
// be reset before iterating.
class ZyrnInitiatorChangeAttributeProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorChangeAttributeProperties() = default;
    ZyrnInitiatorChangeAttributeProperties(const ZyrnInitiatorChangeAttributeProperties& other) = default;
    ZyrnInitiatorChangeAttributeProperties& operator=(const ZyrnInitiatorChangeAttributeProperties& other);
    ~ZyrnInitiatorChangeAttributeProperties() override = default;

    ZyrnInitiatorChangeAttributeProperties* createClone() const override;

    bool isNoDereference() const { return _noDereference; }
    void setNoDereference(bool on) { _noDereference = on; }
    bool isIgnoreLink() const { return _ignoreLink; }
    void setIgnoreLink(bool on) { _ignoreLink = on; }
    bool isRecursive() const { return _recursive; }
    void setRecursive(bool on) { _recursive = on; }
    bool isFollowCmdLinkDir() const { return _followCmdLinkDir; }
    void setFollowCmdLinkDir(bool on) { _followCmdLinkDir = on; }
    bool isFollowAll() const { return _followAll; }
    void setFollowAll(bool on) { _followAll = on; }
    bool isNoFollow() const { return _noFollow; }
    void setNoFollow(bool on) { _noFollow = on; }

    bool isUsingModeSubstitute() const { return _usingModeSubstitute; }
    void setUsingModeSubstitute(bool on) { _usingModeSubstitute = on; }
    bool isUsingModePlus() const { return _usingModePlus; }
    void setUsingModePlus(bool on) { _usingModePlus = on; }
    bool isUsingModeMinus() const { return _usingModeMinus; }
    void setUsingModeMinus(bool on) { _usingModeMinus = on; }
    uint32_t getModesSubstitute() const { return _modesSubstitute; }
    void setModesSubstitute(uint32_t mode) { _modesSubstitute = mode; }
    uint32_t getModesPlus() const { return _modesPlus; }
    void setModesPlus(uint32_t mode) { _modesPlus = mode; }
    uint32_t getModesMinus() const { return _modesMinus; }
    void setModesMinus(uint32_t mode) { _modesMinus = mode; }
    const std::string& getModeModifiers() const { return _modeModifiers; }
    void setModeModifiers(const std::string& text) { _modeModifiers = text; }

    bool isUsingOwnerUidNumber() const { return _usingUidNumber; }
    void setUsingOwnerUidNumber(bool on) { _usingUidNumber = on; }
    bool isUsingOwnerGidNumber() const { return _usingGidNumber; }
    void setUsingOwnerGidNumber(bool on) { _usingGidNumber = on; }
    bool isUsingOwnerUidString() const { return _usingUidString; }
    void setUsingOwnerUidString(bool on) { _usingUidString = on; }
    bool isUsingOwnerGidString() const { return _usingGidString; }
    void setUsingOwnerGidString(bool on) { _usingGidString = on; }
    uint32_t getUidNumber() const { return _uidNumber; }
    void setUidNumber(uint32_t id) { _uidNumber = id; }
    uint32_t getGidNumber() const { return _gidNumber; }
    void setGidNumber(uint32_t id) { _gidNumber = id; }
    const std::string& getUidString() const { return _uidString; }
    void setUidString(const std::string& name) { _uidString = name; }
    const std::string& getGidString() const { return _gidString; }
    void setGidString(const std::string& name) { _gidString = name; }

    void addPath(const std::string& path) { _paths.push_back(path); }
    uint64_t getNumberOfPaths() const { return _paths.size(); }
    void resetPathIterator() { _cursor = 0; }
    bool hasNextPath() const { return _cursor < _paths.size(); }
    // SefoIllegalStateException past the last path. The reference stays
    // valid until the next call.
    const std::string& nextPath();

private:
    bool _noDereference = false;
    bool _ignoreLink = false;
    bool _recursive = false;
    bool _followCmdLinkDir = false;
    bool _followAll = false;
    bool _noFollow = false;
    bool _usingModeSubstitute = false;
    bool _usingModePlus = false;
    bool _usingModeMinus = false;
    uint32_t _modesSubstitute = 0;
    uint32_t _modesPlus = 0;
    uint32_t _modesMinus = 0;
    std::string _modeModifiers;
    bool _usingUidNumber = false;
    bool _usingGidNumber = false;
    bool _usingUidString = false;
    bool _usingGidString = false;
    uint32_t _uidNumber = 0;
    uint32_t _gidNumber = 0;
    std::string _uidString;
    std::string _gidString;
    std::vector<std::string> _paths;
    size_t _cursor = SIZE_MAX;
    std::string _current;
};

}  // namespace _zyr::node
