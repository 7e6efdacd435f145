#pragma once
// The operation proxies whose outcome is their result alone (link, make
// directory, remove, rename and move, change working directory, the copy
// at the server), the raw listing that hands out the remote's listing
// lines, and the print working directory that keeps the directory the
// engine notifies. Each createInstance runs the creation round trip and
// throws fs::KobFileSystemException when it fails.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/engine-client/ZyrTerminalProxyClientOperation.h"

namespace fs {
class KobZyrSessionConfiguration;
}

namespace zyrtpc {

class ZyrTerminalProxyClientLink : public ZyrTerminalProxyClientOperation {
public:
    static ZyrTerminalProxyClientLink* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                      fs::KobZyrSessionConfiguration* configuration,
                                                      uint16_t terminalId, const std::string& linkNameOrDirectory,
                                                      const std::string& target, bool symbolic);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::string _linkNameOrDirectory, _target;
    bool _symbolic = false;
};

class ZyrTerminalProxyClientMakeDirectory : public ZyrTerminalProxyClientOperation {
public:
    // With parents the missing folders above the path are made too, and an
    // existing folder is no failure (as mkdir -p).
    static ZyrTerminalProxyClientMakeDirectory* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                               fs::KobZyrSessionConfiguration* configuration,
                                                               uint16_t terminalId, const std::string& path,
                                                               bool parents = false);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::string _path;
    bool _parents = false;
};

class ZyrTerminalProxyClientRemove : public ZyrTerminalProxyClientOperation {
public:
    static ZyrTerminalProxyClientRemove* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                        fs::KobZyrSessionConfiguration* configuration,
                                                        uint16_t terminalId, const std::list<std::string>& targets);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::list<std::string> _targets;
};

class ZyrTerminalProxyClientRename : public ZyrTerminalProxyClientOperation {
public:
    // Renames one source, or moves sources into the destination folder. An
    // existing destination is never replaced.
    static ZyrTerminalProxyClientRename* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                        fs::KobZyrSessionConfiguration* configuration,
                                                        uint16_t terminalId, const std::string& source,
                                                        const std::string& destination);
    static ZyrTerminalProxyClientRename* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                        fs::KobZyrSessionConfiguration* configuration,
                                                        uint16_t terminalId, const std::list<std::string>& sources,
                                                        const std::string& destination);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::list<std::string> _sources;
    std::string _destination;
};

class ZyrTerminalProxyClientChangeWorkingDirectory : public ZyrTerminalProxyClientOperation {
public:
    // An empty path is the user's home folder.
    static ZyrTerminalProxyClientChangeWorkingDirectory* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                                        fs::KobZyrSessionConfiguration* configuration,
                                                                        uint16_t terminalId, const std::string& path);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::string _path;
};

// Changes the mode bits, the owner or the group of one path, the tree below
// it too when recursive.
class ZyrTerminalProxyClientChangeAttribute : public ZyrTerminalProxyClientOperation {
public:
    static ZyrTerminalProxyClientChangeAttribute* createInstance(
        ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration* configuration, uint16_t terminalId,
        const std::string& path, bool recursive, bool useModePlus, uint16_t modePlus, bool useModeMinus,
        uint16_t modeMinus, bool useOwnerUidNum, uint32_t uidNum, bool useOwnerGidNum, uint32_t gidNum,
        bool useOwnerUidStr, const std::string& uidStr, bool useOwnerGidStr, const std::string& gidStr);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::string _path;
    bool _recursive = false, _useModePlus = false, _useModeMinus = false;
    uint16_t _modePlus = 0, _modeMinus = 0;
    bool _useOwnerUidNum = false, _useOwnerGidNum = false, _useOwnerUidStr = false, _useOwnerGidStr = false;
    uint32_t _uidNum = 0, _gidNum = 0;
    std::string _uidStr, _gidStr;
};

// A copy made at the server itself (a transfer the server runs). It never
// replaces an existing destination.
class ZyrTerminalProxyClientRemoteOperation : public ZyrTerminalProxyClientOperation {
public:
    static ZyrTerminalProxyClientRemoteOperation* createInstanceToTransferAtRemote(
        ZyrTerminalProxyClientHandler* handler, fs::KobZyrSessionConfiguration* configuration, uint16_t terminalId,
        const std::string& source, const std::string& destination);

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createTransferOperationAtRemote();
    std::string _source, _destination;
};

// One message of a raw listing, assembled from its notifications.
class ZyrTerminalProxyClientListRawMessage {
public:
    static ZyrTerminalProxyClientListRawMessage* createInstance();
    virtual ~ZyrTerminalProxyClientListRawMessage();

    uint8_t getFlags() const { return _flags; }
    uint32_t getFileIndex() const { return _fileIndex; }
    const std::string& getHost() const { return _host; }
    uint16_t getPort() const { return _port; }
    const std::string& getPath() const { return _path; }
    uint16_t getExitCode() const { return _exitCode; }
    const std::string& getText() const { return _text; }

    // 0 taken, 127 refused; complete is set when the message is whole.
    uint16_t notifyUint32(uint32_t value, bool& complete);
    uint16_t notifyUint16(uint16_t value, bool& complete);
    uint16_t notifyNTS(const char* text, bool& complete);
    // Back to a message that has received nothing; its texts keep their
    // storage for the next.
    void clear();

private:
    uint8_t _flags = 0;
    uint32_t _fileIndex = 0;
    std::string _host;
    uint16_t _port = 0;
    std::string _path;
    uint16_t _exitCode = 0;
    std::string _text;
    // How many of the message's values have come.
    int _received = 0;
};

class ZyrTerminalProxyClientListRaw : public ZyrTerminalProxyClientOperation {
public:
    static ZyrTerminalProxyClientListRaw* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                         fs::KobZyrSessionConfiguration* configuration,
                                                         uint16_t terminalId, const std::string& path,
                                                         const std::string& commandOptions, bool queryCommandName);
    ~ZyrTerminalProxyClientListRaw() override;

    // True with the next line (its one trailing line break removed), true
    // with timedOut set when nothing came within the wait, false once the
    // listing has ended.
    bool nextLine(std::string& line, bool& timedOut, std::chrono::milliseconds wait);
    bool hasExitCode() const { return _hasExitCode; }
    uint16_t getExitCode() const { return _exitCode; }
    uint16_t notifyData(__ZYRTPIPC_DATA* data) override;
    uint16_t _notifyDataArg(__ZYRTPIPC_DATA* data) { return notifyData(data); }
    void wake() override;

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    void _pushCurrentMessage();

    std::string _path, _commandOptions;
    bool _queryCommandName = false;
    uint16_t _exitCode = 0;
    bool _finished = false;
    bool _hasExitCode = false;
    std::mutex _queueLock;
    std::condition_variable _queueSignal;
    ZyrTerminalProxyClientListRawMessage* _current = nullptr;
    // Filled by the receiver thread under the lock; nextLine takes all of it
    // at once into _taken, which only the reading thread touches.
    std::deque<ZyrTerminalProxyClientListRawMessage*> _queue;
    // The reader waits for the next message, woken by the first; under the
    // lock.
    bool _readerAsleep = false;
    // A wake came that no wait has ended on yet; under the lock.
    bool _woken = false;
    std::deque<ZyrTerminalProxyClientListRawMessage*> _taken;
    // Messages read are used again, so that no line's storage is allocated
    // on one thread and freed on the other: the reader keeps them in _read
    // and hands them over into _spare when it takes the queue; the receiver
    // takes _spare whole into _free, its own, when that has run out.
    std::vector<ZyrTerminalProxyClientListRawMessage*> _read, _spare, _free;
    ZyrTerminalProxyClientListRawMessage* _nextMessage();
};

class ZyrTerminalProxyClientPrintWorkingDirectory : public ZyrTerminalProxyClientOperation {
public:
    static ZyrTerminalProxyClientPrintWorkingDirectory* createInstance(ZyrTerminalProxyClientHandler* handler,
                                                                       fs::KobZyrSessionConfiguration* configuration,
                                                                       uint16_t terminalId);
    // Started and the directory known: true. The wait for the directory
    // ends when the operation stops working without one (false) and is
    // bounded by the response time-out (a failure).
    bool start() override;
    std::string getWorkingDirectory();
    uint16_t notifyData(__ZYRTPIPC_DATA* data) override;
    uint16_t _notifyDataArg(__ZYRTPIPC_DATA* data) { return notifyData(data); }
    void wake() override;

private:
    using ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation;
    void _createOperation();
    std::mutex _directoryLock;
    std::condition_variable _directorySignal;
    std::string _workingDirectory;
    // A wake came that no wait has ended on yet; under the lock.
    bool _woken = false;
};

}  // namespace zyrtpc
