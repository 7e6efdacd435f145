#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/VuriProperties.h"
#include "engine/operations/queues/VuriWorkSignal.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {

// What the managers of both sides of a file-management operation share
// besides their files: the work signal of the side's modules, the driver
// settings, the end of the operation once both FINs have passed (a failure
// when the recorded reason is one), and the end of the modules: once every
// module that counts has finished, the adapter takes no further requests.
// The side tells its listener of the begin and the end.
class VuriFileOperationManager : public VuriManager {
public:
    // Where an item of the operation stands, the same on both sides.
    static constexpr uint8_t STATE_WAITING_ = 0x00;
    static constexpr uint8_t STATE_CONFIRMING_ = 0x01;
    static constexpr uint8_t STATE_ACCEPTED_ = 0x12;
    static constexpr uint8_t STATE_PERFORMING_ = 0x21;
    static constexpr uint8_t STATE_PERFORMED_ = 0x22;
    static constexpr uint8_t STATE_NOTIFYING_ = 0x31;
    static constexpr uint8_t STATE_COMPLETED_ = 0x7F;
    static constexpr uint8_t STATE_REJECTED_ = 0xFE;
    static constexpr uint8_t STATE_ERROR_ = 0xFF;

    explicit VuriFileOperationManager(const char* tag)
        : VuriFileOperationManager(tag, std::make_unique<VuriProperties>()) {}
    ~VuriFileOperationManager() override;

    // Once, before setup.
    void bindAdapter(_session::VuriSessionAdapter* adapter) { _bind(adapter); }
    // The modules whose end closes the adapter for further requests.
    void addModule(VuriModuleState& state) { _modules.push_back(&state); }
    VuriWorkSignal& signal() { return _signal; }
    const VuriProperties& properties() const { return *_properties; }

    void notifyLoaded() override;
    void notifyFinReceived() override;
    void notifyFinSent() override;
    void notifyBegin() override { _listenBegin(); }
    void notifyCompleted() override;
    void notifyFailure(uint16_t reason) override;
    void onModuleFinished(uint8_t moduleNumber, uint8_t result, VuriModuleState& state) override;
    uint32_t getInitialHeaderBlockSize() const override;
    uint32_t getMaximumHeaderBlockSize() const override;
    bool isAvailableForInteraction() const override { return _properties->isAvailableForInteraction(); }
    bool isUsingSessionSecurity() const override { return _properties->isUsingSessionSecurity(); }
    bool isUsingPrivilegeSeparation() const override { return _properties->isUsingPrivilegeSeparation(); }

protected:
    // A side whose settings hold more than the driver's: they are filled by
    // _setupProperties.
    VuriFileOperationManager(const char* tag, std::unique_ptr<VuriProperties> properties)
        : _tag(tag), _properties(std::move(properties)) {}

    // Fills the settings from the session driver and sets the manager up
    // with the side's document-root access.
    void _setupSettings(_session::VuriSessionDriver& driver, const _zyr::node::ZyrnProperties& properties,
                        const VuriStringConverter* converter, DOC_ACC_TYPE access);
    // Fills the settings; the side's own fill also its own parameters.
    virtual void _setupProperties(_session::VuriSessionDriver& driver, const _zyr::node::ZyrnProperties& properties,
                                  const VuriStringConverter* converter) {
        _properties->_setup(&driver, properties, converter);
    }
    VuriProperties& _ownProperties() const { return *_properties; }
    virtual void _listenBegin() = 0;
    virtual void _listenCompleted() = 0;
    virtual void _listenFailed(uint16_t reason) = 0;
    bool _abortRequestReset(uint16_t reason) override;
    void _onAbortCompleted() override;
    void _onAbortSet() override;
    const char* _tag;

private:
    void _endIfBothFins();

    VuriWorkSignal _signal;
    std::unique_ptr<VuriProperties> _properties;
    std::vector<VuriModuleState*> _modules;
};

}  // namespace _zyr::driver
