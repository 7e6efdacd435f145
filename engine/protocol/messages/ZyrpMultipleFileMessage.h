#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg {

// The multiple form of a file message: after the headers an 8-byte fixed
// part (the code of the first element, Element::CODE_, or 0 without
// elements, and seven zero bytes) and the elements, each a run of bodies
// whose last names the code of the next element, 0 after the last.
// Elements are built one at a time (the setters fill the current one, made
// on first use; _fix_element lists it and adds its length to the cached
// one) and read back with resetIterator, hasNext and next, after which the
// accessors read the element next made current. The payload is written and
// read once.
template <class Base, class Element>
class ZyrpMultipleFileMessageOn : public Base {
public:
    static constexpr size_t FIXED_BYTES_ = 8;

    uint8_t getNextMessageBody() const { return _first; }

    void resetIterator() { _elements.reset(); }
    // Visits every listed element in order without moving the iterator: a
    // message passed in-process is read by its sender's completion while
    // the receiving side walks it.
    template <class F>
    void visitElements(F&& f) const {
        for (const auto& e : _elements.items()) f(static_cast<const Element&>(*e));
    }
    bool hasNext() const { return _elements.hasNext(); }
    // Past the last element: ZyrpMessageException "Already reached to the
    // end of the iterator.".
    void next() {
        if (!_elements.hasNext()) {
            throw ZyrpMessageException(_clazz, __LINE__, std::string("Already reached to the end of the iterator."));
        }
        _elements.next(_clazz, __LINE__);
    }

    uint32_t _length() {
        if (_lengthCache == 0) {
            uint32_t sum = this->getHeader()->_length() + FIXED_BYTES_;
            for (const auto& e : _elements.items()) sum += static_cast<uint32_t>(e->_length());
            _lengthCache = sum;
        }
        return _lengthCache;
    }
    void _reset_length_cache() { _lengthCache = 0; }
    void _fix2send() {
        const auto& items = _elements.items();
        _first = items.empty() ? 0 : Element::CODE_;
        // Each element's size is taken as it is settled: summing their
        // lengths afresh walked every body of the message a second time.
        uint32_t elements = 0;
        _wrapped(__LINE__, [&] {
            for (size_t i = 0; i < items.size(); ++i) {
                items[i]->setNextMessageBody(i + 1 < items.size() ? Element::CODE_ : 0);
                items[i]->_fix2send();
                elements += static_cast<uint32_t>(items[i]->getLengthInBytes());
            }
        });
        this->getHeader()->_fix2send();
        _lengthCache = this->getHeader()->_fix_length2send(this->getHeader()->_length() + FIXED_BYTES_ + elements);
    }
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io) {
        this->getHeader()->s_send(io);
        if (_payloadDone != 0) return;
        io->msg_payload_start(this);
        const uint8_t fixed[FIXED_BYTES_] = {_first, 0, 0, 0, 0, 0, 0, 0};
        io->s_send(fixed, 1, 0);
        io->s_send(fixed + 1, 1, 0);
        io->s_send(fixed + 2, 2, 0);
        io->s_send(fixed + 4, 4, 0);
        _payloadDone += FIXED_BYTES_;
        _wrapped(__LINE__, [&] {
            for (const auto& e : _elements.items()) e->s_send(io);
        });
        io->msg_payload_end();
        _trace();
    }
    // Elements are read while the code names one; any other code is
    // ZyrpMessageException with the kind's refusal. An element that fails
    // to read is not listed; those before it stay.
    void s_recv(filter::ZyrpMessageIOFilter* io) {
        if (_payloadDone != 0) return;
        io->msg_payload_start(this);
        ZyrpPayloadBudget budget(this->getHeader(), _clazz);
        uint8_t fixed[FIXED_BYTES_];
        budget.spend(FIXED_BYTES_, __LINE__);
        _struct::readFully(io, fixed, sizeof fixed, _clazz, __LINE__);
        _payloadDone += FIXED_BYTES_;
        _first = fixed[0];
        for (uint8_t code = _first; code != 0;) {
            if (code != Element::CODE_) throw ZyrpMessageException(_clazz, __LINE__, std::string(_unknownText));
            auto element = createOwned<Element>(_clazz, __LINE__);
            _wrapped(__LINE__, [&] { code = budget.readInto(*element, io, __LINE__); });
            _elements.append(std::move(element));
        }
        io->msg_payload_end();
        _trace();
    }

protected:
    using ElementType = Element;

    // clazz names the message; unknownText refuses a code that is not the
    // element's.
    ZyrpMultipleFileMessageOn(ZyrpMessageHeader* header, const char* clazz, const char* unknownText)
        : Base(header), _clazz(clazz), _unknownText(unknownText) {}

    uint64_t _count() const { return _elements.size(); }
    const auto& _items() const { return _elements.items(); }
    // Lists the element being built, if any, and brings the cached length
    // up to date; true when it listed one. An element that next made
    // current is listed already and stays where it is.
    bool _fix_element() {
        const size_t before = _elements.size();
        const uint32_t known = _lengthCache;
        _elements.fix();
        if (_elements.size() == before) return false;
        // A known length grows by the new element alone, so that a bundle
        // of n elements costs n element lengths, not n squared.
        _lengthCache = known == 0 ? 0 : known + static_cast<uint32_t>(_elements.items().back()->_length());
        _length();
        return true;
    }
    // The current element, made on first use.
    Element& _element() { return _elements.building(_clazz, __LINE__); }
    Element* _current() const { return _elements.current(); }
    // f(), with a structure's refusal passed on as the message's.
    template <class F>
    decltype(auto) _wrapped(int line, F&& f) {
        try {
            return f();
        } catch (const _struct::ZyrpStructException& e) {
            throw ZyrpMessageException(_clazz, line, &e);
        }
    }

    const char* _clazz;

private:
    void _trace() const { _SEFOVLogDebug(_clazz, 0, __LINE__, "[%02x]", _first); }

    const char* _unknownText;
    _struct::body::ZyrpStructBuildList<Element> _elements;
    uint8_t _first = 0;
    uint32_t _payloadDone = 0;
    uint32_t _lengthCache = 0;
};

// Accessors of the current element under its own names (inner): a getter
// answers the zero of its type without an element; a setter makes the
// element first; an _IF_CURRENT operation does nothing without one; a
// _WRAPPED setter passes an element's ZyrpStructException on as the
// message's ZyrpMessageException.
#define ZYRP_ELEMENT_GET(name, inner)                                       \
    template <class... A>                                                   \
    auto name(A... a) const {                                               \
        using R = decltype(std::declval<const ElementType&>().inner(a...)); \
        const ElementType* e = this->_current();                            \
        return e != nullptr ? e->inner(a...) : R{};                         \
    }
#define ZYRP_ELEMENT_SET(name, inner)        \
    template <class... A>                    \
    decltype(auto) name(A... a) {            \
        return this->_element().inner(a...); \
    }
#define ZYRP_ELEMENT_SET_WRAPPED(name, inner)                            \
    template <class... A>                                                \
    void name(A... a) {                                                  \
        this->_wrapped(__LINE__, [&] { this->_element().inner(a...); }); \
    }
#define ZYRP_ELEMENT_IF_CURRENT(name, inner)                   \
    template <class... A>                                      \
    void name(A... a) {                                        \
        if (ElementType* e = this->_current()) e->inner(a...); \
    }

}  // namespace _zyr::proto::msg
