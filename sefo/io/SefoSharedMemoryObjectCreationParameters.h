/*
 * Holds five independent flags that start out false, so a default object names no access mode and
 * the caller has to set one.
 */
#pragma once
// How a shared-memory object is opened: exactly one of read-only and
// read-write, and whether to create it, fail when it exists already and
// truncate it.

namespace sefo::io::param {

class SefoSharedMemoryObjectCreationParameters {
public:
    SefoSharedMemoryObjectCreationParameters() = default;
    // Copying takes over the five flags alone; a derived object copied into this type loses what
    // it adds.
    SefoSharedMemoryObjectCreationParameters(const SefoSharedMemoryObjectCreationParameters&) = default;
    SefoSharedMemoryObjectCreationParameters& operator=(const SefoSharedMemoryObjectCreationParameters&) = default;
    virtual ~SefoSharedMemoryObjectCreationParameters() = default;

    // The setters leave each other's flags alone: setReadOnly(true) followed by setReadWrite(true)
    // leaves both true, so switching the mode takes a second call that clears the old one.
    virtual void setReadOnly(bool value) { _readOnly = value; }
    virtual bool isReadOnly() const { return _readOnly; }
    virtual void setReadWrite(bool value) { _readWrite = value; }
    virtual bool isReadWrite() const { return _readWrite; }
    virtual void setCreateIfNotFound(bool value) { _createIfNotFound = value; }
    virtual bool isCreateIfNotFound() const { return _createIfNotFound; }
    virtual void setFailIfAlreadyExists(bool value) { _failIfAlreadyExists = value; }
    virtual bool isFailIfAlreadyExists() const { return _failIfAlreadyExists; }
    virtual void setTruncateInCreation(bool value) { _truncateInCreation = value; }
    virtual bool isTruncateInCreation() const { return _truncateInCreation; }

private:
    bool _readOnly = false;
    bool _readWrite = false;
    bool _createIfNotFound = false;
    bool _failIfAlreadyExists = false;
    bool _truncateInCreation = false;
};

}  // namespace sefo::io::param
