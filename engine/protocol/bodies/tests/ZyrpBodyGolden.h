#pragma once
// Golden byte strings of extension bodies: a body filled by set is written
// as exactly wire, and wire read back into a new body gives what check
// expects, every byte of it consumed.
#include <gtest/gtest.h>

#include <functional>

#include "engine/protocol/framing/tests/ZyrpFramingWire.h"

namespace zyrptest {

template <class T>
void expectGolden(const std::function<void(T&)>& set, const Bytes& wire, const std::function<void(const T&)>& check) {
    T body;
    set(body);
    body._fix2send();
    EXPECT_EQ(body._length(), wire.size());
    EXPECT_EQ(written([&](auto* io) { body.s_send(io); }), wire);
    T back;
    Reading r(wire);
    EXPECT_EQ(back.s_recv(r.io()), wire.size());
    check(back);
}

// wire read into a new T is refused with E.
template <class T, class E>
void expectRefused(const Bytes& wire) {
    T body;
    Reading r(wire);
    EXPECT_THROW(body.s_recv(r.io()), E);
}

}  // namespace zyrptest
