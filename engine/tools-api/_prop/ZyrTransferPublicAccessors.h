/*
 * Generates a block of inline member functions that give a settings class the whole transfer
 * interface without holding any option itself. The functions are plain text until the macro is
 * expanded inside a class body, and from then on each call goes straight to that object's _store,
 * which is the one place where values live. The hand-written forwards cover options whose
 * accessors do not fit the one-getter, one-setter pattern or are spelled out in full, and the two
 * option lists at the end generate the rest through ZYR_PROP_FORWARD. Nothing is checked,
 * converted or cached on the way.
 */
#pragma once
// The transfer's options as its public settings classes over a transfer
// store (the terminal and the command form) offer them: each accessor
// forwards to the store's namesake in _store.
#include "engine/tools-api/_prop/ZyrTransferProperties.h"

// Expand this under the access level the accessors shall have, in a class with a member named
// _store; that member may be declared further down, since member bodies see the complete class.
// The string getters pass on a reference, so the store's getters must return references too, and a
// caller's reference lives no longer than the store's string. Host and port are set by one call
// but read by two. The resuming values have getters only, and filter rules can only be added.
// Every line but the last needs its backslash, and a line comment inside would swallow the rest.
#define ZYR_TRANSFER_PUBLIC_ACCESSORS                                 \
    const std::string& getDestinationHost() const {                   \
        return _store.getDestinationHost();                           \
    }                                                                 \
    uint16_t getDestinationPort() const {                             \
        return _store.getDestinationPort();                           \
    }                                                                 \
    void setDestinationHost(const std::string& host, uint16_t port) { \
        _store.setDestinationHost(host, port);                        \
    }                                                                 \
    const std::string& getDestinationPath() const {                   \
        return _store.getDestinationPath();                           \
    }                                                                 \
    void setDestination(const std::string& path) {                    \
        _store.setDestination(path);                                  \
    }                                                                 \
    const std::string& getSourceHost() const {                        \
        return _store.getSourceHost();                                \
    }                                                                 \
    uint16_t getSourcePort() const {                                  \
        return _store.getSourcePort();                                \
    }                                                                 \
    void setSourceHost(const std::string& host, uint16_t port) {      \
        _store.setSourceHost(host, port);                             \
    }                                                                 \
    uint64_t getNumberOfSources() const {                             \
        return _store.getNumberOfSources();                           \
    }                                                                 \
    const std::string& getSource(uint64_t index) const {              \
        return _store.getSource(index);                               \
    }                                                                 \
    void addSource(const std::string& path) {                         \
        _store.addSource(path);                                       \
    }                                                                 \
    int32_t getCopyMode() const {                                     \
        return _store.getCopyMode();                                  \
    }                                                                 \
    void setCopyMode(int32_t value) {                                 \
        _store.setCopyMode(value);                                    \
    }                                                                 \
    int32_t getOverwriteMode() const {                                \
        return _store.getOverwriteMode();                             \
    }                                                                 \
    void setOverwriteMode(int32_t value) {                            \
        _store.setOverwriteMode(value);                               \
    }                                                                 \
    int32_t getFailAction() const {                                   \
        return _store.getFailAction();                                \
    }                                                                 \
    void setFailAction(int32_t value) {                               \
        _store.setFailAction(value);                                  \
    }                                                                 \
    uint32_t getModePlus() const {                                    \
        return _store.getModePlus();                                  \
    }                                                                 \
    void setModePlus(uint32_t value) {                                \
        _store.setModePlus(value);                                    \
    }                                                                 \
    bool isResuming() const {                                         \
        return _store.isResuming();                                   \
    }                                                                 \
    const std::string& getResumingInfoPath() const {                  \
        return _store.getResumingInfoPath();                          \
    }                                                                 \
    bool getIntegrityCheckOnResume() const {                          \
        return _store.getIntegrityCheckOnResume();                    \
    }                                                                 \
    bool isSyncExRsyncCompatible() const {                            \
        return _store.isSyncExRsyncCompatible();                      \
    }                                                                 \
    void setSyncExRsyncCompatible(bool value) {                       \
        _store.setSyncExRsyncCompatible(value);                       \
    }                                                                 \
    bool isSyncExRsyncCompatibleLogQuiet() const {                    \
        return _store.isSyncExRsyncCompatibleLogQuiet();              \
    }                                                                 \
    void setSyncExRsyncCompatibleLobQuiet(bool value) {               \
        _store.setSyncExRsyncCompatibleLobQuiet(value);               \
    }                                                                 \
    int32_t getFileIOExtensionPreAllocation() const {                 \
        return _store.getFileIOExtensionPreAllocation();              \
    }                                                                 \
    void setFileIOExtensionPreAllocation(int32_t value) {             \
        _store.setFileIOExtensionPreAllocation(value);                \
    }                                                                 \
    void addSyncExFilter(const std::string& rule) {                   \
        _store.addSyncExFilter(rule);                                 \
    }                                                                 \
    const std::string& getModeModifiers() const {                     \
        return _store.getModeModifiers();                             \
    }                                                                 \
    void setModeModifiers(const std::string& text) {                  \
        _store.setModeModifiers(text);                                \
    }                                                                 \
    const std::string& getUsermap() const {                           \
        return _store.getUsermap();                                   \
    }                                                                 \
    void setUsermap(const std::string& text) {                        \
        _store.setUsermap(text);                                      \
    }                                                                 \
    const std::string& getGroupmap() const {                          \
        return _store.getGroupmap();                                  \
    }                                                                 \
    void setGroupmap(const std::string& text) {                       \
        _store.setGroupmap(text);                                     \
    }                                                                 \
    ZYR_TRANSFER_OPTIONS(ZYR_PROP_FORWARD)                            \
    ZYR_TRANSFER_OUTPUT_OPTIONS(ZYR_PROP_FORWARD)
