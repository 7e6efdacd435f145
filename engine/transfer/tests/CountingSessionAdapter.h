#pragma once
// What every session adapter answers, counted: a driver half's fake adapter
// derives from this over its side's adapter and adds its own queues.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace transfertest {

template <class Adapter>
class CountingSessionAdapter : public Adapter {
public:
    // The sending side's adapter also takes the number of sources.
    CountingSessionAdapter() : CountingSessionAdapter(std::is_constructible<Adapter, uint32_t, bool, bool>{}) {}

    int noFurtherRequestsCalls = 0;
    int abortRequestsCalls = 0;
    std::vector<uint16_t> resets;
    std::vector<uint8_t> modulesFinished;

    bool isNotAnyMoreRequestesPerformed() const override { return false; }
    void noFurtherRequests() override { ++noFurtherRequestsCalls; }
    void abortRequests() override { ++abortRequestsCalls; }
    bool requestReset(uint16_t reason) override {
        resets.push_back(reason);
        return true;
    }
    bool requestModuleFinished(uint8_t moduleNumber) override {
        modulesFinished.push_back(moduleNumber);
        return true;
    }
    void noTransportWorkAnyMore() override {}
    void notifyEvent(_zyr::proto::evt::ZyrpEvent*) override {}

private:
    explicit CountingSessionAdapter(std::true_type) : Adapter(0, false, false) {}
    explicit CountingSessionAdapter(std::false_type) : Adapter(false, false) {}
};

}  // namespace transfertest
