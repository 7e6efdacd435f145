#include "engine/tools-api/_mod/ZyrTransferOutputListenerAPIs.h"

namespace zyr::_mod {

void ZyrdiTransferOutputListenerAPI::onSourceDetermined(uint32_t index, const std::string& host, uint16_t port,
                                                        const std::string& path) {
    if (_listener != nullptr) _listener->onSourceDetermined(index, host, port, path);
}
void ZyrdiTransferOutputListenerAPI::onDestinationDetermined(const std::string& host, uint16_t port,
                                                             const std::string& path) {
    if (_listener != nullptr) _listener->onDestinationDetermined(host, port, path);
}
void ZyrdiTransferOutputListenerAPI::onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                                         const std::string& path, const std::string&,
                                                         bool hasSourceIndex, uint32_t sourceIndex) {
    if (_listener != nullptr)
        _listener->onFileSyncPerformed(sequence, status, reason, path, hasSourceIndex, sourceIndex);
}
void ZyrdiTransferOutputListenerAPI::onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason,
                                                        const std::string& path, const std::string&,
                                                        bool hasSourceIndex, uint32_t sourceIndex) {
    if (_listener != nullptr)
        _listener->onFileSyncRejected(sequence, status, reason, path, hasSourceIndex, sourceIndex);
}
void ZyrdiTransferOutputListenerAPI::onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason,
                                                     const std::string& path, const std::string&, bool hasSourceIndex,
                                                     uint32_t sourceIndex) {
    if (_listener != nullptr) _listener->onFileSyncFailed(sequence, status, reason, path, hasSourceIndex, sourceIndex);
}

void ZyrdrTransferOutputListenerAPI::onSourceDetermined(uint32_t index, const std::string& source, uint16_t,
                                                        const std::string&) {
    if (_listener != nullptr) _listener->onSourceDetermined(index, "", 0, source);
}
void ZyrdrTransferOutputListenerAPI::onDestinationDetermined(const std::string& destination, uint16_t,
                                                             const std::string&) {
    if (_listener != nullptr) _listener->onDestinationDetermined("", 0, destination);
}
void ZyrdrTransferOutputListenerAPI::onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                                         const std::string& path, const std::string&,
                                                         const std::string&, bool) {
    if (_listener != nullptr) _listener->onFileSyncPerformed(sequence, status, reason, path);
}
void ZyrdrTransferOutputListenerAPI::onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason,
                                                        const std::string& path, const std::string&,
                                                        const std::string&) {
    if (_listener != nullptr) _listener->onFileSyncRejected(sequence, status, reason, path);
}
void ZyrdrTransferOutputListenerAPI::onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason,
                                                     const std::string& path, const std::string&, const std::string&) {
    if (_listener != nullptr) _listener->onFileSyncFailed(sequence, status, reason, path);
}

}  // namespace zyr::_mod
