#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/VuriManager.h"
#include "engine/operations/VuriProperties.h"
#include "engine/operations/VuriWorkSignal.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {

namespace _session {
class VuriSessionDriver;
}

// What the side managers of every file operation (rename, link, remove)
// share beyond the framework manager: the work signal of the side's
// modules, the side's properties, the end of the operation once both FINs
// have passed, and the end of the modules: once every module that counts
// has finished, the adapter takes no further requests. The concrete side
// says what the operation's begin and end tell its listener.
class VuriFileOperationSideManager : public VuriManager {
public:
    static constexpr uint8_t STATE_WAITING_ = 0x00;
    static constexpr uint8_t STATE_CONFIRMING_ = 0x01;
    static constexpr uint8_t STATE_ACCEPTED_ = 0x12;
    static constexpr uint8_t STATE_PERFORMING_ = 0x21;
    static constexpr uint8_t STATE_PERFORMED_ = 0x22;
    static constexpr uint8_t STATE_NOTIFYING_ = 0x31;
    static constexpr uint8_t STATE_COMPLETED_ = 0x7F;
    static constexpr uint8_t STATE_REJECTED_ = 0xFE;
    static constexpr uint8_t STATE_ERROR_ = 0xFF;

    explicit VuriFileOperationSideManager(const char* tag) : _tag(tag) {}
    ~VuriFileOperationSideManager() override;

    // Once, before setup.
    void bindAdapter(_session::VuriSessionAdapter* adapter) { _bind(adapter); }
    // The modules whose end closes the adapter for further requests.
    void addModule(VuriModuleState& state) { _modules.push_back(&state); }
    VuriWorkSignal& signal() { return _signal; }
    const VuriProperties& properties() const { return _properties; }

    void notifyLoaded() override;
    void notifyFinReceived() override;
    void notifyFinSent() override;
    void notifyBegin() override { _onBegin(); }
    void notifyCompleted() override;
    void notifyFailure(uint16_t reason) override;
    void onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) override;
    uint32_t getInitialHeaderBlockSize() const override;
    uint32_t getMaximumHeaderBlockSize() const override;
    bool isAvailableForInteraction() const override { return _properties.isAvailableForInteraction(); }
    bool isUsingSessionSecurity() const override { return _properties.isUsingSessionSecurity(); }
    bool isUsingPrivilegeSeparation() const override { return _properties.isUsingPrivilegeSeparation(); }

protected:
    void _setupSide(_session::VuriSessionDriver& driver, const _zyr::node::ZyrnProperties& properties,
                    const VuriStringConverter* converter, DOC_ACC_TYPE access);
    virtual void _onBegin() = 0;
    virtual void _onCompleted() = 0;
    virtual void _onFailed(uint16_t reason) = 0;
    bool _abortRequestReset(uint16_t reason) override;
    void _onAbortCompleted() override;
    void _onAbortSet() override;

    const char* _tag;
    VuriWorkSignal _signal;

private:
    void _endIfBothFins();

    VuriProperties _properties;
    std::vector<VuriModuleState*> _modules;
};

}  // namespace _zyr::driver
