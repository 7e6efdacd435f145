#pragma once
// What an exception class promises of its copies: a clone, a copy and an
// assignment of one made with a cause each own that cause, so that each
// answers what the source answered, is of the source's class and names the
// source's cause once the source and its cause are gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyrtest {

// make(tag, line, cause) builds an exception of class E: the source with a
// cause of class "C", the one assigned to with another. check(copy) looks
// at each copy, as an E, for what the class carries beside its text.
template <class E, class Make, class Check>
void expectCopiesOwnTheirCause(Make make, Check check) {
    std::unique_ptr<sefo::_rt::SefoException> clone;
    std::string sourceWhat;
    E assigned = make("old", 1, std::make_unique<sefo::_rt::SefoIllegalStateException>("C0", 1).get());
    std::unique_ptr<E> copy;
    {
        sefo::_rt::SefoIllegalStateException cause("C", 2);
        const E source = make("T", 5, &cause);
        sourceWhat = source.what();
        clone.reset(source.createClone());
        copy = std::make_unique<E>(source);
        assigned = source;
    }
    ASSERT_NE(clone, nullptr);
    const sefo::_rt::SefoException& cloned = *clone;
    ASSERT_EQ(typeid(cloned), typeid(E));
    for (const E* e :
         {static_cast<const E*>(clone.get()), static_cast<const E*>(copy.get()), static_cast<const E*>(&assigned)}) {
        EXPECT_EQ(std::string(e->what()), sourceWhat);
        EXPECT_EQ(e->getCause().getClazzName(), "C");
        check(*e);
    }
}

template <class E, class Make>
void expectCopiesOwnTheirCause(Make make) {
    expectCopiesOwnTheirCause<E>(make, [](const E&) {});
}

}  // namespace zyrtest
