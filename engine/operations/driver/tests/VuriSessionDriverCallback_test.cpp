#include "engine/operations/driver/VuriSessionDriverCallback.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/operations/driver/VuriSessionDriverHandle.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::driver::callSessionDriver;
using _zyr::driver::querySessionDriver;

namespace vuri_session_driver_callback_test {

constexpr const char* CLAZZ = "_zyr::driver::test::Callbacks";

struct Adapter {
    int calls = 0;
    bool answer = true;
};

// Whatever an adapter throws comes back as 128 with a heap exception; the
// exceptions of the foundation keep their class, line and message.
TEST(VuriSessionDriverCallbackTest, NothingThrownCrossesTheTable) {
    struct Case {
        const char* name;
        void (*thrower)();
        const char* text;
    };
    const Case cases[] = {
        {"foundation", [] { throw sefo::_rt::SefoIllegalStateException("x::Half", 7, "half says no"); },
         "half says no"},
        {"standard", [] { throw std::runtime_error("runtime says no"); }, "runtime says no"},
        {"allocation", [] { throw std::bad_alloc(); }, CLAZZ},
        {"foreign", [] { throw 42; }, "Unexpected something as exception was caught."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Adapter adapter;
        ZFMP_SESS_EXCEPTION e = nullptr;
        const int code = callSessionDriver<Adapter>(CLAZZ, 1, &adapter, &e, [&](Adapter&) { c.thrower(); });
        EXPECT_EQ(code, 128);
        ASSERT_NE(e, nullptr);
        std::unique_ptr<sefo::_rt::SefoException> held(e);
        EXPECT_NE(std::string(held->what()).find(c.text), std::string::npos) << held->what();
    }
    ZFMP_SESS_EXCEPTION e = nullptr;
    Adapter adapter;
    callSessionDriver<Adapter>(CLAZZ, 1, &adapter, &e,
                               [](Adapter&) { throw sefo::_rt::SefoIllegalStateException("x::Half", 7, "m"); });
    std::unique_ptr<sefo::_rt::SefoException> held(e);
    EXPECT_NE(dynamic_cast<sefo::_rt::SefoIllegalStateException*>(held.get()), nullptr);
}

TEST(VuriSessionDriverCallbackTest, MissingArgumentsGive129AndCallNothing) {
    Adapter adapter;
    ZFMP_SESS_EXCEPTION e = nullptr;
    bool result = false;
    auto touch = [](Adapter& a) { ++a.calls; };
    EXPECT_EQ(callSessionDriver<Adapter>(CLAZZ, 1, nullptr, &e, touch), 129);
    EXPECT_EQ(callSessionDriver<Adapter>(CLAZZ, 1, &adapter, nullptr, touch), 129);
    auto ask = [](Adapter& a) {
        ++a.calls;
        return a.answer;
    };
    EXPECT_EQ(querySessionDriver<Adapter>(CLAZZ, 1, &adapter, nullptr, &e, ask), 129);
    EXPECT_EQ(adapter.calls, 0);
    EXPECT_EQ(querySessionDriver<Adapter>(CLAZZ, 1, &adapter, &result, &e, ask), 0);
    EXPECT_TRUE(result);
    EXPECT_EQ(callSessionDriver<Adapter>(CLAZZ, 1, &adapter, &e, touch), 0);
    EXPECT_EQ(adapter.calls, 2);
    EXPECT_EQ(e, nullptr);
}

}  // namespace vuri_session_driver_callback_test

namespace vuri_session_driver_callback_test {

TEST(VuriSessionDriverHandleTest, ANewTableHoldsOnlyItsContext) {
    int adapter = 0;
    _ZFMP_SESS_DRIVER* table = _zyr::driver::createSessionDriverHandle(CLAZZ, 1, &adapter);
    EXPECT_EQ(table->context, &adapter);
    EXPECT_EQ(table->nextMessage, nullptr);
    EXPECT_EQ(table->notifyEvent, nullptr);
    std::free(table);
}

}  // namespace vuri_session_driver_callback_test
