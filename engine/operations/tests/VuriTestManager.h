/*
 * Lets a test play the driver side by hand and read the outcome from public fields. TestManager
 * turns notifications into counters and lists, and its setup() and bind() open the protected steps
 * of the base class, with a TestSessionDriver as the driver to set up. The begin and completion
 * counters are atomic, while the lists have no lock and should be read when no other thread can
 * still be notifying.
 */
#pragma once
// A driver half's manager and session driver for the driver core's tests:
// the manager records what it reports and answers reset requests as told;
// the driver reads real session properties and answers the side questions
// as told.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/VuriProperties.h"
#include "engine/operations/driver/VuriSessionDriver.h"

namespace vuritest {

class TestManager : public _zyr::driver::VuriManager {
public:
    void notifyBegin() override { ++begins; }
    void notifyCompleted() override {
        // Completion counts only for the caller that wins the claim. claimFinishing() makes the
        // same claim, so a test can take it first.
        if (_acquireToNotifyFinishing()) ++completions;
    }
    // No claim is asked for here, so each report adds an entry and a repeated failure shows up as
    // two.
    void notifyFailure(uint16_t reason) override {
        failures.push_back(reason);
        _setReasonNotified(reason);
    }
    void onModuleFinished(uint8_t moduleNumber, uint8_t result, _zyr::driver::VuriModuleState&) override {
        finished.push_back({moduleNumber, result});
    }
    uint32_t getInitialHeaderBlockSize() const override { return 4096; }
    uint32_t getMaximumHeaderBlockSize() const override { return 65536; }
    bool isAvailableForInteraction() const override { return false; }
    bool isUsingSessionSecurity() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return false; }

    // Default properties and a document root opened with DOC_ACC_READ_ are enough for tests that
    // care about the course of events, not about settings.
    void setup(_zyr::driver::_session::VuriSessionDriver* driver) {
        _setup(driver, _zyr::driver::VuriProperties(), _zyr::driver::VuriDocumentRoot::DOC_ACC_READ_);
    }
    void bind(_zyr::driver::_session::VuriSessionAdapter* adapter) { _bind(adapter); }
    bool claimFinishing() { return _acquireToNotifyFinishing(); }

    std::atomic<int> begins{0};
    std::atomic<int> completions{0};
    std::vector<uint16_t> failures;
    std::vector<std::pair<uint8_t, uint8_t>> finished;
    std::vector<uint16_t> resets;
    bool resetAnswer = true;
    // Run inside the reset request, as an operation that reaches back.
    std::function<void()> duringReset;
    int abortsCompleted = 0;
    int abortsSet = 0;

protected:
    // The reason is stored before the hook runs, so the hook already finds it in resets. The
    // answer is read after the hook, which may therefore still change resetAnswer.
    bool _abortRequestReset(uint16_t reason) override {
        resets.push_back(reason);
        if (duringReset) duringReset();
        return resetAnswer;
    }
    void _onAbortCompleted() override { ++abortsCompleted; }
    void _onAbortSet() override { ++abortsSet; }
};

class TestSessionDriver : public _zyr::driver::_session::VuriSessionDriver {
public:
    using VuriSessionDriver::VuriSessionDriver;

    bool isUserDirecotryFallbackAvailable() const override { return false; }
    bool isUsingSessionSecurity() const override { return false; }
    bool isServer() const override { return server; }
    bool isAvailableForInteraction() const override { return false; }
    bool isUsingPrivilegeSeparation() const override { return false; }
    void queryTransportEndPointDescription(std::string& proto, std::string& local,
                                           std::string& foreign) const override {
        // The two ports differ, so a caller that swaps the local and the foreign side is noticed.
        proto = "TCP";
        local = "127.0.0.1:1";
        foreign = "127.0.0.1:2";
    }
    void queryLoginUsernameDescription(std::string& text) const override { text = "login"; }
    void setHandle(_ZFMP_SESS_DRIVER* handle) { _setSessionDriverHandle(handle); }

    bool server = false;
};

}  // namespace vuritest
