// The engine client's operation factories and the session's values.
#include <QtGlobal>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/ZyrTerminalProxyClientHandler.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientOperations.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace zyrtpc {

namespace {

const fs::KobZyrTransferOptions& optionsOr(const fs::KobZyrTransferOptions* options) {
    static const fs::KobZyrTransferOptions none;
    return options != nullptr ? *options : none;
}

// Logs the factory's start and its proxy around the creation.
template <class Create>
auto logged(const char* step, Create create) {
    qDebug("kob::zyrtpc::term::%s ...", step);
    auto* proxy = create();
    qDebug("kob::zyrtpc::term::%s (%p).", step, static_cast<const void*>(proxy));
    return proxy;
}

}  // namespace

ZyrTerminalProxyClientHandler* ZyrTerminalProxyClient::_handlerForOperation() const {
    if (!_connected) throw fs::KobFileSystemException("Not connected.", false);
    if (_handler == nullptr) throw fs::KobFileSystemException("ZYR protocol module is not loaded.", false);
    return _handler;
}

// ---- transfers

namespace {

// A transfer of the client's terminal to or from its host: the sources (a
// list, or one folder to synchronise) into the destination.
template <class Sources>
ZyrTerminalProxyClientTransfer* transferOperation(ZyrTerminalProxyClientHandler* handler,
                                                  fs::KobZyrSessionConfiguration* configuration, uint16_t terminalId,
                                                  bool upload, const Sources& sources, const std::string& destination,
                                                  const fs::KobZyrTransferOptions* options,
                                                  fs::KobZyrTransferProgress* progress, bool keepDotEntries) {
    return ZyrTerminalProxyClientTransfer::createInstance(
        handler, configuration, optionsOr(options), progress, terminalId, upload, configuration->hostname(),
        static_cast<uint16_t>(configuration->portNumber()), sources, destination, keepDotEntries);
}

}  // namespace

ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClient::createTransferOperationToRemote(
    const std::list<std::string>& localSources, const std::string& remoteDestination,
    const fs::KobZyrTransferOptions* options, fs::KobZyrTransferProgress* progress, bool keepDotEntries) {
    return logged("create_cp2remote_op", [&] {
        return transferOperation(_handlerForOperation(), _configuration, _terminalId, true, localSources,
                                 remoteDestination, options, progress, keepDotEntries);
    });
}

ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClient::createTransferOperationToLocal(
    const std::list<std::string>& remoteSources, const std::string& localDestination,
    const fs::KobZyrTransferOptions* options, fs::KobZyrTransferProgress* progress, bool keepDotEntries) {
    return logged("create_cp2local_op", [&] {
        return transferOperation(_handlerForOperation(), _configuration, _terminalId, false, remoteSources,
                                 localDestination, options, progress, keepDotEntries);
    });
}

ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClient::createSynchronizeOperationToRemote(
    const std::string& localFolder, const std::string& remoteFolder, const fs::KobZyrTransferOptions* options,
    fs::KobZyrTransferProgress* progress, bool keepDotEntries) {
    return logged("create_sync2remote_op", [&] {
        return transferOperation(_handlerForOperation(), _configuration, _terminalId, true, localFolder, remoteFolder,
                                 options, progress, keepDotEntries);
    });
}

ZyrTerminalProxyClientTransfer* ZyrTerminalProxyClient::createSynchronizeOperationToLocal(
    const std::string& localFolder, const std::string& remoteFolder, const fs::KobZyrTransferOptions* options,
    fs::KobZyrTransferProgress* progress, bool keepDotEntries) {
    return logged("create_sync2local_op", [&] {
        return transferOperation(_handlerForOperation(), _configuration, _terminalId, false, remoteFolder, localFolder,
                                 options, progress, keepDotEntries);
    });
}

// ---- operations at the server

ZyrTerminalProxyClientRemoteOperation* ZyrTerminalProxyClient::createTransferOperationAtRemote(
    const std::string& source, const std::string& destination) {
    return logged("create_dup_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientRemoteOperation::createInstanceToTransferAtRemote(
            handler, _configuration, _terminalId, source, destination);
    });
}

ZyrTerminalProxyClientRename* ZyrTerminalProxyClient::createRenameOperation(const std::string& source,
                                                                            const std::string& destination) {
    return logged("create_rename_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientRename::createInstance(handler, _configuration, _terminalId, source, destination);
    });
}

ZyrTerminalProxyClientRename* ZyrTerminalProxyClient::createMoveOperation(const std::list<std::string>& sources,
                                                                          const std::string& destinationFolder) {
    return logged("create_move_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientRename::createInstance(handler, _configuration, _terminalId, sources,
                                                            destinationFolder);
    });
}

ZyrTerminalProxyClientRemove* ZyrTerminalProxyClient::createRemoveOperation(const std::list<std::string>& paths) {
    return logged("create_remove_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientRemove::createInstance(handler, _configuration, _terminalId, paths);
    });
}

ZyrTerminalProxyClientMakeDirectory* ZyrTerminalProxyClient::createMakeDirectoryOperation(const std::string& path,
                                                                                          bool parents) {
    return logged("create_mkdir_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientMakeDirectory::createInstance(handler, _configuration, _terminalId, path, parents);
    });
}

ZyrTerminalProxyClientLink* ZyrTerminalProxyClient::createLinkOperation(const std::string& linkNameOrDirectory,
                                                                        const std::string& target, bool symbolic) {
    return logged("create_link_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientLink::createInstance(handler, _configuration, _terminalId, linkNameOrDirectory,
                                                          target, symbolic);
    });
}

ZyrTerminalProxyClientListRaw* ZyrTerminalProxyClient::createListRawOperation(const std::string& path,
                                                                              const std::string& commandOptions,
                                                                              bool queryCommandName) {
    return logged("create_listraw_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientListRaw::createInstance(handler, _configuration, _terminalId, path, commandOptions,
                                                             queryCommandName);
    });
}

ZyrTerminalProxyClientChangeAttribute* ZyrTerminalProxyClient::createChangeAttributeOperation(
    const std::string& path, const fs::KobZyrRemoteFile* entry, const fs::KobZyrModificationOptions& options) {
    return logged("create_chattr_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        // Only a folder the listing showed is changed below itself.
        const bool recursive = options.recursive() && entry != nullptr && entry->isDirectory();
        return ZyrTerminalProxyClientChangeAttribute::createInstance(
            handler, _configuration, _terminalId, path, recursive, options.modeSet(),
            options.modeSet() ? options.modeSetNumber() : uint16_t{0}, options.modeUnset(),
            options.modeUnset() ? options.modeUnsetNumber() : uint16_t{0}, false, 0, false, 0, false, std::string(),
            false, std::string());
    });
}

ZyrTerminalProxyClientChangeWorkingDirectory* ZyrTerminalProxyClient::createChangeWorkingDirectoryOperation(
    const std::string& path) {
    return logged("create_chdir_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientChangeWorkingDirectory::createInstance(handler, _configuration, _terminalId, path);
    });
}

ZyrTerminalProxyClientPrintWorkingDirectory* ZyrTerminalProxyClient::createPrintWorkingDirectoryOperation() {
    return logged("create_pwd_op", [&] {
        ZyrTerminalProxyClientHandler* handler = _handlerForOperation();
        return ZyrTerminalProxyClientPrintWorkingDirectory::createInstance(handler, _configuration, _terminalId);
    });
}

// ---- session values

std::string ZyrTerminalProxyClient::getCurrentDirectory() const {
    if (_handler == nullptr) throw fs::KobFileSystemException("Illegal state", false);
    return _handler->getCurrentDirectory();
}

void ZyrTerminalProxyClient::setCurrentDirectory(const std::string& directory) {
    if (_handler == nullptr) throw fs::KobFileSystemException("Illegal state", false);
    _handler->setCurrentDirectory(directory);
}

std::string ZyrTerminalProxyClient::getUsername() const {
    std::lock_guard<std::mutex> lock(_usernameLock);
    return _username;
}

void ZyrTerminalProxyClient::setUsername(const std::string& username) {
    std::lock_guard<std::mutex> lock(_usernameLock);
    _username = username;
}

const fs::KobZyrSessionConfiguration& ZyrTerminalProxyClient::_configurationForValue() const {
    if (_configuration == nullptr) throw fs::KobFileSystemException("illegal state", false);
    return *_configuration;
}

uint8_t ZyrTerminalProxyClient::handleOverwriteConfirmation(const std::string& sourcePath, int64_t sourceSize,
                                                            const fs::KobZyrDateTime& sourceTime,
                                                            const std::string& targetPath, int64_t targetSize,
                                                            const fs::KobZyrDateTime& targetTime,
                                                            const std::string& text, const fs::KobZyrTransferOptions&,
                                                            fs::KobZyrTransferProgress* progress, bool& toAll) {
    qDebug("kob::zyrtpc::term::handle_ow_confirm ...");
    toAll = false;
    const bool yes =
        progress != nullptr && progress->handleOverwriteConfirmation(sourcePath, sourceSize, sourceTime, targetPath,
                                                                     targetSize, targetTime, text, toAll);
    qDebug("kob::zyrtpc::term::handle_ow_confirm done (%d).", yes ? 1 : 0);
    return yes ? 1 : 0;
}

uint8_t ZyrTerminalProxyClient::handleFileConfirmation(const fs::KobZyrFileConfirmation& question,
                                                       const fs::KobZyrTransferOptions&,
                                                       fs::KobZyrTransferProgress* progress) {
    qDebug("kob::zyrtpc::term::handle_ff_confirm ...");
    const bool passed = progress != nullptr && progress->handleFileConfirmation(question);
    qDebug("kob::zyrtpc::term::handle_ff_confirm done (%d).", passed ? 1 : 0);
    return passed ? 1 : 0;
}

std::string ZyrTerminalProxyClient::getServerKeyAlgorithm() const {
    return _configurationForValue().serverKeyAlgorithm();
}

std::string ZyrTerminalProxyClient::getServerKeyFingerPrint() const {
    return _configurationForValue().serverKeyFingerPrint();
}

std::string ZyrTerminalProxyClient::getEncryptionCipher() const {
    return _configurationForValue().encryptionCipher();
}

std::string ZyrTerminalProxyClient::getSpeedLimitAsFormatted() const {
    return _configurationForValue().speedLimitAsFormatted();
}

void ZyrTerminalProxyClient::notifySpeedLimit(int64_t limit, const std::string& formatted) {
    if (_configuration == nullptr) throw fs::KobFileSystemException("illegal state", false);
    _configuration->updateSpeedLimit(limit, formatted);
    _notifySpeedLimit(limit);
}

}  // namespace zyrtpc
