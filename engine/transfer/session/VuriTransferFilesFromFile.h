#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"

namespace _zyr::driver {
class VuriDocumentRoots;
}

namespace _zyr::driver::transfer::session {

// Reads a transfer's files-from list, a file or the standard input ("-"),
// and hands out its source names one at a time, in list order. Entries end
// at a line end (LF, or CR with the rest up to the next LF left unread) or,
// in the NUL-separated form, at a NUL byte only. In a line a NUL byte ends
// the entry's text. Empty entries are skipped; one leading "/" is removed
// and nothing else is changed: no comments, no trimming. The instance owns
// its stream (the standard input too) and closes it when it goes away. It
// uses none of the file operations it inherits. Not synchronised.
//
// A list is bounded so that no input makes it hold unbounded memory: an
// entry longer than MAXIMUM_ENTRY_LENGTH_ bytes, more than
// MAXIMUM_NUMBER_OF_PATHS_ entries, more than MAXIMUM_LIST_LENGTH_ bytes in
// all, or a read error throws SefoIOException, and so does every later read.
class VuriTransferFilesFromFile : public _zyr::_rt::ZyrFile {
public:
    static constexpr size_t MAXIMUM_ENTRY_LENGTH_ = PATH_MAX;
    // A transfer's sources are counted and indexed in 16 bits.
    static constexpr size_t MAXIMUM_NUMBER_OF_PATHS_ = std::numeric_limits<uint16_t>::max();
    static constexpr uint64_t MAXIMUM_LIST_LENGTH_ = uint64_t{64} << 20;

    // A list of this side, named by its user. A list that cannot be opened
    // throws SefoFileNotFoundException; running out of memory
    // SefoStdException. The caller owns the result.
    static VuriTransferFilesFromFile* createInstance(const std::string& name, bool nulSeparated = false);
    // A list the peer named: opened only when the document roots grant
    // reading it, beneath the root that holds it, and only when it is a
    // regular file (never the standard input, a device or a FIFO, which is
    // not waited on). A list that cannot be so throws VuriException with a
    // message naming it and the reason of its cause: FILE_OUT_OF_DOC_ROOT
    // or FILE_ACCESS_DENIED where the roots or the system refuse it,
    // FILE_NOT_FOUND where it is not there, IS_DIR for a directory and
    // READ_ERROR for any other kind or a failed read.
    static VuriTransferFilesFromFile* createInstance(const _zyr::_rt::ZyrFile& list,
                                                     _zyr::driver::VuriDocumentRoots& roots, bool canonical,
                                                     bool nulSeparated = false);

    explicit VuriTransferFilesFromFile(const std::string& name, bool nulSeparated = false);
    ~VuriTransferFilesFromFile() override;

    // Not supported: logs "Internal error." and throws SefoRuntimeException.
    _zyr::_rt::ZyrFile* createClone() const override;

    // Reads ahead to the next entry when none is pending; asking twice
    // skips nothing.
    virtual bool hasNextPath() const;
    // The pending entry, which is then handed out; none left throws
    // SefoIllegalStateException.
    virtual std::string getNextPath() const;

    // A name that begins with ":" names a list on the peer; getPathPart
    // answers the name without that ":" (any other name unchanged).
    static bool isRemotePath(const std::string& name);
    static std::string getPathPart(const std::string& name);

private:
    struct StreamCloser {
        void operator()(FILE* stream) const { std::fclose(stream); }
    };
    using Stream = std::unique_ptr<FILE, StreamCloser>;

    VuriTransferFilesFromFile(Stream stream, const std::string& name, bool nulSeparated);

    static Stream _openLocal(const std::string& name);
    // One entry's text up to its separator; false at the end of the stream
    // when nothing was left to read.
    bool _readEntry(std::string& entry) const;
    // Counts one byte of the list against its length bound.
    void _count() const;
    [[noreturn]] void _fail(int32_t line, const std::string& message, int errorNumber = 0) const;

    std::string _name;
    Stream _stream;
    bool _nulSeparated;
    mutable std::string _pending;
    mutable bool _ended = false;
    mutable bool _failed = false;
    mutable size_t _numberOfPaths = 0;
    mutable uint64_t _length = 0;
};

}  // namespace _zyr::driver::transfer::session
