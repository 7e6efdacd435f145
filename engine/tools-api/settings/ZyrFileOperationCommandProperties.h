#pragma once
// The command settings of the operations on remote files and of the
// printing of the working directory, each run as a one-shot command with a
// session of its own: remove, make directory, change attributes, rename,
// link, raw listing and printing of the working directory. Every accessor
// is its store's; no switch excludes another here.
#include "engine/tools-api/_prop/ZyrChangeAttributeProperties.h"
#include "engine/tools-api/_prop/ZyrLinkProperties.h"
#include "engine/tools-api/_prop/ZyrListRawProperties.h"
#include "engine/tools-api/_prop/ZyrMakeDirectoryProperties.h"
#include "engine/tools-api/_prop/ZyrRemoveProperties.h"
#include "engine/tools-api/_prop/ZyrRenameProperties.h"
#include "engine/tools-api/_prop/ZyrWorkingDirectoryProperties.h"
#include "engine/tools-api/settings/ZyrCommandProperties.h"

// A list of paths under the public names add, count and get over the
// store's storeAdd, storeCount and storeGet.
#define ZYR_COMMAND_PATH_LIST(add, count, get, storeAdd, storeCount, storeGet) \
    void add(const std::string& path) {                                        \
        _store.storeAdd(path);                                                 \
    }                                                                          \
    uint64_t count() const {                                                   \
        return _store.storeCount();                                            \
    }                                                                          \
    const std::string& get(uint64_t index) const {                             \
        return _store.storeGet(index);                                         \
    }

namespace zyr::command {

class ZyrRemoveCommandProperties
    : public ZyrCommandPropertiesOn<ZyrRemoveCommandProperties, _prop::ZyrRemoveProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrRemoveCommandProperties";

    ZYR_COMMAND_PATH_LIST(addPath, getNumberOfPaths, getPath, addPath, getNumberOfPaths, getPath)
    ZYR_REMOVE_OPTIONS(ZYR_PROP_FORWARD)
};

class ZyrMakeDirectoryCommandProperties
    : public ZyrCommandPropertiesOn<ZyrMakeDirectoryCommandProperties, _prop::ZyrMakeDirectoryProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrMakeDirectoryCommandProperties";

    ZYR_COMMAND_PATH_LIST(addPath, getNumberOfPaths, getPath, addPath, getNumberOfPaths, getPath)
    ZYR_MAKE_DIRECTORY_OPTIONS(ZYR_PROP_FORWARD)
};

class ZyrChangeAttributeCommandProperties
    : public ZyrCommandPropertiesOn<ZyrChangeAttributeCommandProperties, _prop::ZyrChangeAttributeProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrChangeAttributeCommandProperties";

    ZYR_COMMAND_PATH_LIST(addPath, getNumberOfPaths, getPath, addPath, getNumberOfPaths, getPath)
    ZYR_CHANGE_ATTRIBUTE_OPTIONS(ZYR_PROP_FORWARD)
};

class ZyrRenameCommandProperties
    : public ZyrCommandPropertiesOn<ZyrRenameCommandProperties, _prop::ZyrRenameProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrRenameCommandProperties";

    ZYR_COMMAND_PATH_LIST(addSource, getNumberOfSources, getSource, addSource, getNumberOfSources, getSource)
    const std::string& getDestination() const { return _store.getDestination(); }
    void setDestination(const std::string& path) { _store.setDestination(path); }
    ZYR_RENAME_PAIRED_OPTIONS(ZYR_PROP_FORWARD)
    ZYR_RENAME_OPTIONS(ZYR_PROP_FORWARD)
};

class ZyrLinkCommandProperties : public ZyrCommandPropertiesOn<ZyrLinkCommandProperties, _prop::ZyrLinkProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrLinkCommandProperties";

    // The link's targets and its name (or directory), as the operation
    // names them.
    ZYR_COMMAND_PATH_LIST(addTarget, getNumberOfTargets, getTarget, addSource, getNumberOfSources, getSource)
    const std::string& getLinkNameOrDirectory() const { return _store.getDestination(); }
    void setLinkNameOrDirectory(const std::string& path) { _store.setDestination(path); }
    ZYR_LINK_PAIRED_OPTIONS(ZYR_PROP_FORWARD)
    ZYR_LINK_OPTIONS(ZYR_PROP_FORWARD)
};

class ZyrListRawCommandProperties
    : public ZyrCommandPropertiesOn<ZyrListRawCommandProperties, _prop::ZyrListRawProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrListRawCommandProperties";

    ZYR_COMMAND_PATH_LIST(addPath, getNumberOfPaths, getPath, addPath, getNumberOfPaths, getPath)
    // Ask the peer for the name of its listing command instead of listing.
    bool isQueryCommandName() const { return _store.isQueryType(); }
    void setQueryCommandName(bool on) { _store.setQueryType(on); }
    // Options of the peer's listing command; a non-empty text travels with
    // the request.
    const std::string& getCommandOptions() const { return _store.getOptions(); }
    void setCommandOptions(const std::string& options) { _store.setOptions(options); }
};

class ZyrPrintWorkingDirectoryCommandProperties
    : public ZyrCommandPropertiesOn<ZyrPrintWorkingDirectoryCommandProperties,
                                    _prop::ZyrPrintWorkingDirectoryProperties> {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrPrintWorkingDirectoryCommandProperties";

    ZYR_PRINT_WORKING_DIRECTORY_OPTIONS(ZYR_PROP_FORWARD)
};

}  // namespace zyr::command
