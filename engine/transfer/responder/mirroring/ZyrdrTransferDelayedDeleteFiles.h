#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/mirroring/ZyrdrDelayedDeleteRecord.h"

namespace _zyr::driver {
class VuriManager;
}

namespace _zyr::driver::transfer::responder {

// The list of the sync files to delete after the transfer, kept in a file
// rather than in memory: written one line per sync file while the answers
// arrive, switched to reading once they are all in, read back one by one and
// then removed. One list per transfer, used by one thread at a time.
//
// The file is ".sync.delayed_delete.", the process id, "." and a random part
// in the given directory, so that two transfers of one process never share
// a list. The directory is made owner-only when it is missing and refused
// when it is a symbolic link or not owned by this user; the file is created
// exclusively, owner-only and never through a symbolic link, and it is read
// back through the descriptor it was written with. Whatever way the list
// ends, by close or by its destruction, the file is removed.
class ZyrdrTransferDelayedDeleteFiles {
public:
    static constexpr const char* NAME_PREFIX_ = ".sync.delayed_delete.";

    // Sets the list up in the directory, which the manager's document roots
    // must allow to create when it is missing. A refusal, or a directory
    // that cannot be made or may not be used, throws VuriException with
    // reason 0xBFFB; a list file that cannot be created
    // SefoFileNotFoundException; running out of memory SefoStdException.
    // The caller owns the result.
    static ZyrdrTransferDelayedDeleteFiles* createInstance(const std::string& directory,
                                                           _zyr::driver::VuriManager& manager);
    virtual ~ZyrdrTransferDelayedDeleteFiles();

    ZyrdrTransferDelayedDeleteFiles(const ZyrdrTransferDelayedDeleteFiles&) = delete;
    ZyrdrTransferDelayedDeleteFiles& operator=(const ZyrdrTransferDelayedDeleteFiles&) = delete;

    // Appends the sync file's line; once importing or closed it throws
    // SefoIllegalStateException.
    void _export(const ZyrdrDelayedDeleteRecord& record);
    // Switches the list to reading from its first line; a write that cannot
    // be completed throws SefoIOException, a second switch or one after
    // close SefoIllegalStateException.
    void fixExport();
    // The next sync file; none at the end of the list. Before the switch to
    // reading and after close it throws SefoIllegalStateException; a bad
    // line throws SefoStdException.
    std::optional<ZyrdrDelayedDeleteRecord> createByImport();
    // Closes and removes the list file; a second close does nothing.
    void close();

    bool isImporting() const { return _importing; }
    bool isClosed() const { return _closed; }
    const _zyr::_rt::ZyrFile& getListFile() const { return *_listFile; }

private:
    struct StreamCloser {
        void operator()(FILE* stream) const { std::fclose(stream); }
    };

    explicit ZyrdrTransferDelayedDeleteFiles(const std::string& directory);

    void _setup(_zyr::driver::VuriManager& manager);
    // The directory's descriptor, the directory made first when missing.
    void _openDirectory(_zyr::driver::VuriManager& manager);
    void _makeDirectory(_zyr::driver::VuriManager& manager);
    void _createListFile();
    void _remove() noexcept;

    std::string _directory;
    int _directoryFd = -1;
    std::string _name;
    std::unique_ptr<_zyr::_rt::ZyrFile> _listFile;
    std::unique_ptr<FILE, StreamCloser> _stream;
    bool _importing = false;
    bool _closed = false;
};

}  // namespace _zyr::driver::transfer::responder
