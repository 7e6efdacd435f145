#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "sefo/rt/SefoException.h"

namespace sefo::_rt {

// What an exception class shares with every other: the constructors of the
// family (a class and line, with a message, a cause or both), a what() text
// that names the class, and a deep copy of its own dynamic class. A class
// derives from it with itself as Self, names its parent, states its full
// name as CLASS_NAME_ and takes the constructors with `using`:
//
//   class SefoNullPointerException
//       : public SefoExceptionOn<SefoNullPointerException, SefoRuntimeException> {
//   public:
//       static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoNullPointerException";
//       using SefoExceptionOn::SefoExceptionOn;
//   };
//
// A parent whose every form ends in values of its own (a reason, say) takes
// them from ParentArgs, which each of the four forms passes last. A class
// with members of its own writes its own forms over the four, or over any
// form of the parent through ToParent; the copy that createClone makes is
// the class's copy constructor, so such members come along.
template <class Self, class Parent, auto... ParentArgs>
class SefoExceptionOn : public Parent {
public:
    SefoExceptionOn() noexcept = default;
    SefoExceptionOn(std::string clazzName, int32_t lineNumber) noexcept
        : Parent(std::move(clazzName), lineNumber, ParentArgs...) {}
    SefoExceptionOn(std::string clazzName, int32_t lineNumber, const SefoException* cause) noexcept
        : Parent(std::move(clazzName), lineNumber, cause, ParentArgs...) {}
    SefoExceptionOn(std::string clazzName, int32_t lineNumber, std::string message) noexcept
        : Parent(std::move(clazzName), lineNumber, std::move(message), ParentArgs...) {}
    SefoExceptionOn(std::string clazzName, int32_t lineNumber, std::string message, const SefoException* cause) noexcept
        : Parent(std::move(clazzName), lineNumber, std::move(message), cause, ParentArgs...) {}

    const char* what() const noexcept override { return this->_what(Self::CLASS_NAME_); }
    SefoException* createClone() const noexcept override {
        // Null when memory runs out; the copy takes the cause in deep.
        return new (std::nothrow) Self(static_cast<const Self&>(*this));
    }

protected:
    // Selects the form that hands its arguments to the parent as they are.
    struct ToParent {};
    template <class... Args>
    SefoExceptionOn(ToParent, Args&&... args) noexcept : Parent(std::forward<Args>(args)...) {}
};

}  // namespace sefo::_rt
