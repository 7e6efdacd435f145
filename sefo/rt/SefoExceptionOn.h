#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "sefo/rt/SefoException.h"

namespace sefo::_rt {

// What an exception class that adds nothing but its name shares with every
// other: the constructors of the family (a class and line, with a message,
// a cause or both), a what() text that names the class, and a deep copy of
// its own dynamic class. A class derives from it with itself as Self, names
// its parent, states its full name as CLASS_NAME_ and takes the
// constructors with `using`:
//
//   class SefoNullPointerException
//       : public SefoExceptionOn<SefoNullPointerException, SefoRuntimeException> {
//   public:
//       static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoNullPointerException";
//       using SefoExceptionOn::SefoExceptionOn;
//   };
template <class Self, class Parent>
class SefoExceptionOn : public Parent {
public:
    SefoExceptionOn() noexcept = default;
    SefoExceptionOn(std::string clazzName, int32_t lineNumber) noexcept : Parent(std::move(clazzName), lineNumber) {}
    SefoExceptionOn(std::string clazzName, int32_t lineNumber, const SefoException* cause) noexcept
        : Parent(std::move(clazzName), lineNumber, cause) {}
    SefoExceptionOn(std::string clazzName, int32_t lineNumber, std::string message) noexcept
        : Parent(std::move(clazzName), lineNumber, std::move(message)) {}
    SefoExceptionOn(std::string clazzName, int32_t lineNumber, std::string message, const SefoException* cause) noexcept
        : Parent(std::move(clazzName), lineNumber, std::move(message), cause) {}

    const char* what() const noexcept override { return this->_what(Self::CLASS_NAME_); }
    SefoException* createClone() const noexcept override {
        auto* clone = new (std::nothrow) Self();
        if (clone != nullptr) clone->_copyInDeep(static_cast<const Self&>(*this));
        return clone;
    }
};

}  // namespace sefo::_rt
