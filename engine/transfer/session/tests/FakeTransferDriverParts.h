#pragma once
// The session-side parts a transfer driver half is set up over, without a
// test framework, so that fuzz targets use them too.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifierList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/filter/VuriTransferFileFilterList.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"

namespace zyrdttest {

// A transfer session operation handler reduced to a table of option values:
// each getter answers the field of its name in `values`.
class FakeTransferHandler : public _zyr::driver::transfer::session::VuriTransferSessionOptions {
public:
    struct Values {
        bool initiator = true;
        uint64_t bufferSize = 0;
        bool privileged = false;
        bool sequence = false;
        std::vector<std::string> sources;
        std::vector<std::string> supplyingSources;
        bool atomicLikeSavingOverwriteTemporaryFile = false;
#define FAKE_OPTION_(Type, Name) std::remove_cvref_t<Type> Name{};
#define FAKE_OPTION_FN_(...)
        VURI_TRANSFER_SESSION_OPTIONS(FAKE_OPTION_, FAKE_OPTION_FN_)
#undef FAKE_OPTION_
#undef FAKE_OPTION_FN_
    };
    Values values;

    bool isInitiator() const override {
        return values.initiator;
    }
    uint64_t getBufferSize() const override {
        return values.bufferSize;
    }
    bool isPrivileged() const override {
        return values.privileged;
    }
    bool hasSequence() const override {
        return values.sequence;
    }
    const std::string& getSource(uint16_t index) const override {
        return values.sources.at(index);
    }
    std::string getNextSuppliyingSource() override {
        std::string next = values.supplyingSources.at(0);
        values.supplyingSources.erase(values.supplyingSources.begin());
        return next;
    }
    bool isAtomicLikeSavingOverwriteTemporaryFile() const override {
        return values.atomicLikeSavingOverwriteTemporaryFile;
    }
#define FAKE_OPTION_(Type, Name) \
    Type Name() const override { \
        return values.Name;      \
    }
#define FAKE_OPTION_FN_(...)
    VURI_TRANSFER_SESSION_OPTIONS(FAKE_OPTION_, FAKE_OPTION_FN_)
#undef FAKE_OPTION_
#undef FAKE_OPTION_FN_
};

// An intercepter that answers the accepting side's session questions from
// fields and counts how often it was asked.
class FakeIntercepter : public _zyr::driver::_session::VuriSessionNegotiationIntercepter {
public:
    bool sessionSecurity = false;
    bool privilegeSeparation = false;
    mutable int asked = 0;

    bool isUsingSessionSecurity() const override {
        ++asked;
        return sessionSecurity;
    }
    bool isUserDirecotryFallbackAvailable() const override {
        ++asked;
        return false;
    }
    bool isUsingPrivilegeSeparation() const override {
        ++asked;
        return privilegeSeparation;
    }
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) override {}
};

// A session driver whose driver table the test sets, as the endpoint's
// set-up does.
class TableDriver : public _zyr::driver::transfer::session::ZyrdtSessionDriver {
public:
    using ZyrdtSessionDriver::ZyrdtSessionDriver;
    void setTable(void* context) {
        auto* table = static_cast<_ZFMP_SESS_DRIVER*>(std::calloc(1, sizeof(_ZFMP_SESS_DRIVER)));
        table->context = context;
        _setSessionDriverHandle(table);
    }
};

// What a transfer's session driver is built over: the handler's table, the
// intercepter and the session properties.
struct DriverParts {
    FakeTransferHandler handler;
    FakeIntercepter intercepter;
    _zyr::proto::ZyrpSessionProperties session;

    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> makeDriver(bool acceptingSide = false,
                                                                                    bool loopback = false) {
        return std::make_unique<_zyr::driver::transfer::session::ZyrdtSessionDriver>(
            &intercepter, &handler, nullptr, &session, loopback, acceptingSide, true, nullptr);
    }
    // A driver whose table carries the side's session adapter (not owned).
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> makeDriverWithAdapter(void* adapter) {
        auto driver =
            std::make_unique<TableDriver>(&intercepter, &handler, nullptr, &session, false, false, true, nullptr);
        driver->setTable(adapter);
        return driver;
    }
};

// An option snapshot of the given kind with what its set-up reads: a driver
// over the parts and the node properties.
template <typename Snapshot>
struct SnapshotParts {
    _zyr::driver::transfer::session::ZyrdtSessionDriver* newDriver() {
        driver = parts.makeDriver();
        return driver.get();
    }

    DriverParts parts;
    FakeTransferHandler::Values& v = parts.handler.values;
    _zyr::node::ZyrnProperties node;
    std::unique_ptr<_zyr::driver::transfer::session::ZyrdtSessionDriver> driver;
    Snapshot properties;
};

}  // namespace zyrdttest
