#pragma once
// The results of the operations on remote files, in place of their result
// records: one call per entry with its index, sequence, status word ("OK"
// or "NG"), reason and path, as completed (reason 0), rejected without
// failing ("OK" with a reason) or failed ("NG"). An operation that has one
// writes no result records of its own. A listener returns quickly and does
// not throw; every operation has an empty default.
#include <cstdint>
#include <string>

namespace zyr::output {

// A remove's entries; a directory is entered before its files and exited
// after them, each with a record of its own.
class ZyrRemoveOutputListener {
public:
    virtual ~ZyrRemoveOutputListener() = default;

    // index, host, port, path
    virtual void onFileDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}
    // target index, sequence, status, reason, path
    virtual void onFileCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryEnterCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryEnterRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryEnterError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryExitCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryExitRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryExitError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
};

class ZyrMakeDirectoryOutputListener {
public:
    virtual ~ZyrMakeDirectoryOutputListener() = default;

    // index, host, port, path
    virtual void onDirectoryDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}
    // index, sequence, status, reason, path
    virtual void onDirectoryCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onDirectoryError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
};

// What a rename and a link report alike.
class ZyrRenameLinkOutputListener {
public:
    virtual ~ZyrRenameLinkOutputListener() = default;

    // index, host, port, path
    virtual void onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) {}
    // host, port, path
    virtual void onDestinationDetermined(const std::string&, uint16_t, const std::string&) {}
    // source index, sequence, status, reason, path
    virtual void onFileCompleted(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileRejected(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    virtual void onFileError(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&) {}
    // source index, sequence, status, path
    virtual void onFileWaiting(uint32_t, uint32_t, const std::string&, const std::string&) {}
    virtual void onFileTransfer(uint32_t, uint32_t, const std::string&, const std::string&) {}
    virtual void onFileOmitted(uint64_t) {}
};

class ZyrRenameOutputListener : public ZyrRenameLinkOutputListener {};
class ZyrLinkOutputListener : public ZyrRenameLinkOutputListener {};

}  // namespace zyr::output
