#pragma once

#include "engine/tools-api/_prop/ZyrHostPropertiesUsing.h"
#include "engine/tools-api/_prop/ZyrOperationPublicAccessors.h"
#include "engine/tools-api/_prop/ZyrSessionPropertiesUsing.h"
#include "engine/tools-api/_prop/ZyrSettingsOn.h"

namespace zyr::command {

// The settings of a one-shot command, which opens a connection and a
// session of its own for its one operation: in one object what a terminal
// spreads over three, its own settings, its connection's and the
// operation's common ones. Each operation's command settings class derives
// from it and hands it its operation store. Every accessor is its store's;
// unlike the terminal forms, no switch here excludes another.
class ZyrCommandProperties : private _prop::ZyrHostProperties, private _prop::ZyrSessionProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::command::ZyrCommandProperties";

    ~ZyrCommandProperties() override { _operation = nullptr; }
    virtual ZyrCommandProperties* createClone() const = 0;

    ZYR_SESSION_PUBLIC_ACCESSORS
    using _prop::ZyrSessionProperties::removeDigestMethod;
#define ZYR_COMMAND_SESSION_USING(type, field, getter, setter, initial) \
    using _prop::ZyrSessionProperties::getter;                          \
    using _prop::ZyrSessionProperties::setter;
    ZYR_SESSION_COMMAND_OPTIONS(ZYR_COMMAND_SESSION_USING)
#undef ZYR_COMMAND_SESSION_USING

    ZYR_HOST_PUBLIC_ACCESSORS
    using _prop::ZyrHostProperties::getMemoryTransferConcurrencyExpirationInNsec;
    using _prop::ZyrHostProperties::getMemoryTransferConcurrencyNumThreads;
    using _prop::ZyrHostProperties::getMemoryTransferConcurrencyWaitType;
    using _prop::ZyrHostProperties::getSecondaryChannelConcurrentStartInterval;
    using _prop::ZyrHostProperties::getTcpCongestionControl;
    using _prop::ZyrHostProperties::getTcpSocketSendBuffer;
    using _prop::ZyrHostProperties::setMemoryTransferConcurrency;
    using _prop::ZyrHostProperties::setSecondaryChannelConcurrentStartInterval;
    using _prop::ZyrHostProperties::setTcpCongestionControl;
    using _prop::ZyrHostProperties::setTcpSocketSendBuffer;

    ZYR_OPERATION_PUBLIC_ACCESSORS
    // The command form also takes the two device switches.
    void setNoApplicationIO(bool on, uint32_t numberOfFiles, int64_t fileSize, uint32_t timeToMeasureInSec,
                            bool devZero, bool devZeroViaMmap) {
        _checked().setNoApplicationIO(on, numberOfFiles, fileSize, timeToMeasureInSec, devZero, devZeroViaMmap);
    }
    bool isNoApplicationIOReadingDevZero() const {
        return _checked().isNoApplicationIOReadingDevZero();
    }
    bool isNoApplicationIOReadingDevZeroViaMmap() const {
        return _checked().isNoApplicationIOReadingDevZeroViaMmap();
    }

    // The ids of a cipher's and a digest's name, compared without regard to
    // case; a name of no id is SefoIllegalArgumentException.
    static int32_t toCryptMethod(const std::string& name);
    static int32_t toDigestMethod(const std::string& name);

    // The common operation settings, for the service object that converts
    // them (SefoIllegalStateException without an operation store).
    const _prop::ZyrOperationProperties& _getOperationStore() const {
        return _checked();
    }

protected:
    explicit ZyrCommandProperties(_prop::ZyrOperationProperties* operation) : _operation(operation) {}
    ZyrCommandProperties(const ZyrCommandProperties&) = delete;
    ZyrCommandProperties& operator=(const ZyrCommandProperties&) = delete;

    // The host and session settings of other; the operation store's
    // contents are the derived class's to copy.
    void _copyInDeep(const ZyrCommandProperties& other);

    int64_t _getRateLimitationWrite() const {
        return ZyrHostProperties::getRateLimitationWrite();
    }
    void _setRateLimitationWrite(int64_t value) {
        ZyrHostProperties::setRateLimitationWrite(value);
    }
    int64_t _getRateLimitationRead() const {
        return ZyrHostProperties::getRateLimitationRead();
    }
    void _setRateLimitationRead(int64_t value) {
        ZyrHostProperties::setRateLimitationRead(value);
    }

private:
    // SefoIllegalStateException without an operation store.
    _prop::ZyrOperationProperties& _checked() const;

    _prop::ZyrOperationProperties* _operation;
};

// What every operation's command settings class shares: its operation
// store (ZyrSettingsOn) and clones that are deep copies, the host and
// session settings included.
template <class Derived, class StoreClass>
class ZyrCommandPropertiesOn : public _prop::ZyrSettingsOn<Derived, ZyrCommandProperties, StoreClass> {
public:
    ZyrCommandProperties* createClone() const override {
        Derived* clone = this->_allocate();
        static_cast<ZyrCommandPropertiesOn*>(clone)->_copyInDeep(*this);
        static_cast<ZyrCommandPropertiesOn*>(clone)->_store = this->_store;
        return clone;
    }

protected:
    using _prop::ZyrSettingsOn<Derived, ZyrCommandProperties, StoreClass>::_store;
};

}  // namespace zyr::command
