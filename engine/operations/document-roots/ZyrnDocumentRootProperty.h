#pragma once

#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::node {

// One document root as configured for the accepting side: its name, its
// directory, whether it is narrowed to the authenticated user's home
// directory, and the access kinds it grants. A plain value: nothing is
// checked.
class ZyrnDocumentRootProperty : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    ZyrnDocumentRootProperty() = default;
    // The four access permissions start false.
    ZyrnDocumentRootProperty(const std::string& entryName, const std::string& path, bool homeIsolation);
    ZyrnDocumentRootProperty(const ZyrnDocumentRootProperty& other) = default;
    ZyrnDocumentRootProperty& operator=(const ZyrnDocumentRootProperty& other) = default;
    ~ZyrnDocumentRootProperty() override;

    // Both refuse with ZyrInterProcessException and leave the entry unchanged.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    // A new heap copy owned by the caller.
    virtual ZyrnDocumentRootProperty* createClone() const;

    virtual void setAccessPermission(bool canRead, bool canWrite, bool canOverwrite, bool canDelete);
    virtual std::string getEntryName() const { return _entryName; }
    virtual std::string getPath() const { return _path; }
    virtual bool getHomeIsolation() const { return _homeIsolation; }
    virtual bool canRead() const { return _canRead; }
    virtual bool canWrite() const { return _canWrite; }
    virtual bool canOverwrite() const { return _canOverwrite; }
    virtual bool canDelete() const { return _canDelete; }

private:
    std::string _entryName;
    std::string _path;
    bool _homeIsolation = false;
    bool _canRead = false;
    bool _canWrite = false;
    bool _canOverwrite = false;
    bool _canDelete = false;
};

}  // namespace _zyr::node
