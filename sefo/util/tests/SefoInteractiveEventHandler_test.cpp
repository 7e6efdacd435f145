// The handler contract the asking subsystems build on the interaction
// vocabulary: event type check, null answers, answer type check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/util/SefoConfirmationEvent.h"
#include "sefo/util/SefoConfirmationEventResponse.h"
#include "sefo/util/SefoInputEvent.h"
#include "sefo/util/SefoInputEventResponse.h"
#include "sefo/util/SefoInteractionException.h"
#include "sefo/util/SefoInteractiveEventHandler.h"

using namespace sefo::util::interaction;

namespace {

class Yes : public SefoConfirmationEventResponse {
public:
    bool getValue() override { return true; }
};

class Text : public SefoInputEventResponse {
public:
    std::string getValue() override { return "typed"; }
};

// A confirmation handler written the way the asking subsystems write theirs.
class ConfirmationHandler : public SefoInteractiveEventHandler {
public:
    SefoInteractiveEventResponse* createPerform(const SefoInteractiveEvent& event) override {
        if (std::string(typeid(event).name()) != typeid(SefoConfirmationEvent).name())
            throw sefo::_rt::SefoIllegalArgumentException("ConfirmationHandler", __LINE__);
        SefoInteractiveEventResponse* answer = _createPerform(static_cast<const SefoConfirmationEvent&>(event));
        if (!answer) return nullptr;
        if (!dynamic_cast<SefoConfirmationEventResponse*>(answer)) {
            delete answer;
            throw SefoInteractionException("ConfirmationHandler", __LINE__);
        }
        return answer;
    }
    int calls = 0;
    int mode = 0;  // 0 yes, 1 null, 2 wrong answer type

private:
    SefoInteractiveEventResponse* _createPerform(const SefoConfirmationEvent&) {
        ++calls;
        if (mode == 1) return nullptr;
        if (mode == 2) return new Text();
        return new Yes();
    }
};

}  // namespace

TEST(SefoInteractiveEventHandler, ContractOfDerivedHandlers) {
    ConfirmationHandler h;
    SefoConfirmationEvent confirm;
    SefoInputEvent input;

    std::unique_ptr<SefoInteractiveEventResponse> r(h.createPerform(confirm));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(dynamic_cast<SefoConfirmationEventResponse&>(*r).getValue());

    EXPECT_THROW(h.createPerform(input), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(h.calls, 1);

    h.mode = 1;
    EXPECT_EQ(h.createPerform(confirm), nullptr);
    h.mode = 2;
    EXPECT_THROW(h.createPerform(confirm), SefoInteractionException);
}

TEST(SefoInteractionException, WhatNamesTheSecurityClassAndClonesKeepIt) {
    SefoInteractionException plain("sefo::_ssh::Handler", 12);
    EXPECT_STREQ(plain.what(), "sefo::security::SefoInteractionException @ sefo::_ssh::Handler:L12 : ");

    SefoInteractionException withCause("Outer", 3, "asking failed", &plain);
    std::unique_ptr<sefo::_rt::SefoException> clone(withCause.createClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(dynamic_cast<SefoInteractionException*>(clone.get()), nullptr);
    EXPECT_STREQ(clone->what(),
                 "sefo::security::SefoInteractionException @ Outer:L3 : asking failed > "
                 "sefo::security::SefoInteractionException @ sefo::_ssh::Handler:L12 : ");
    SefoInteractionException copy(withCause);
    copy = plain;
    EXPECT_STREQ(copy.what(), plain.what());
    EXPECT_FALSE(copy.hasCause());
}
