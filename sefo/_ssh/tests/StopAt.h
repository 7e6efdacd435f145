#pragma once
// A derivation stop for the tests: it answers "stop" on its nth question
// and counts the questions.
#include "sefo/_ssh/kdfstop.h"

struct StopAt {
    int at;
    int asked = 0;
    static int ask(void* self) {
        auto* s = static_cast<StopAt*>(self);
        return ++s->asked >= s->at ? 1 : 0;
    }
    kdf_stop stop() { return {&StopAt::ask, this}; }
};
