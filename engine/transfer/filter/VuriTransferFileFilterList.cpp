/*
 * Keeps filter rules in the order they were added and lets the first matching one decide about a
 * path. Rules are added, then fix disables those before the last clear rule, and then
 * performFilter asks each rule in turn. The explicit iteration keeps its position in mutable
 * members, so a list object supports one walk at a time, even through const references;
 * performFilter does not touch that position.
 */
#include "engine/transfer/filter/VuriTransferFileFilterList.h"

#include <new>

#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::filter {

namespace {

constexpr const char* kClazz = "_zyr::driver::transfer::filter::VuriTransferFileFilterList";

}  // namespace

VuriTransferFileFilterList::VuriTransferFileFilterList(const VuriTransferFileFilterList& other)
    : _rules(other._rules) {}

VuriTransferFileFilterList& VuriTransferFileFilterList::operator=(const VuriTransferFileFilterList& other) {
    // Assigning a list to itself keeps a walk in progress; any other assignment ends it, as the
    // old position means nothing for the new rules.
    if (this != &other) {
        _rules = other._rules;
        _next = 0;
        _last = 0;
        _iterating = false;
    }
    return *this;
}

void VuriTransferFileFilterList::add(const VuriTransferFileFilter& rule) {
    try {
        _rules.push_back(rule);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "add done %s", ZyrdtSafeName::escape(rule.toString()).c_str());
}

void VuriTransferFileFilterList::add(const std::string& text) {
    VuriTransferFileFilter rule;
    rule.load(text, VuriTransferFileFilter::RULE_NONE);
    add(rule);
}

// The walk position stays, so a walk in progress finds its end at the next hasNext if the list is
// still empty.
void VuriTransferFileFilterList::clear() {
    _rules.clear();
}

// Evaluation passes over clear rules, so they take effect only through this call. With the rules
// A, clear, B, clear, C the search from the back stops at i = 4 and invalidates the first three,
// leaving C as the only one that can match. Invalidated rules stay in the list and are still
// returned by getNext.
void VuriTransferFileFilterList::fix() {
    for (size_t i = _rules.size(); i > 0; --i) {
        if (_rules[i - 1].hasRule(VuriTransferFileFilter::RULE_CLEAR)) {
            _SEFOLogDebug(kClazz, 0, __LINE__, "fix clear_rule found (%zu rules following will be cleared).", i - 1);
            for (size_t j = 0; j + 1 < i; ++j) {
                _rules[j].invalidate();
            }
            break;
        }
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "fix done (filters=%zu).", _rules.size());
}

// Flags are only ever set here, so the caller should pass both as false to be able to read the
// decision from them.
bool VuriTransferFileFilterList::performFilter(const std::string& specifier, bool isDirectory, uint8_t operation,
                                               bool& accepted, bool& rejected) const {
    for (const VuriTransferFileFilter& rule : _rules) {
        if (rule.performFilter(specifier, isDirectory, operation, accepted, rejected)) {
            if (SEFOLogGetLevel() <= 2) {
                _SEFOLogDebug(kClazz, 0, __LINE__,
                              "perform_filter matched result[acc=%d, rej=%d], input[%s, %d, %02X].", accepted ? 1 : 0,
                              rejected ? 1 : 0, ZyrdtSafeName::escape(specifier).c_str(), isDirectory ? 1 : 0,
                              operation);
            }
            return true;
        }
    }
    if (SEFOLogGetLevel() <= 2) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "perform_filter not_matched input[%s, %d, %02X].",
                      ZyrdtSafeName::escape(specifier).c_str(), isDirectory ? 1 : 0, operation);
    }
    return false;
}

void VuriTransferFileFilterList::resetIterator() const {
    _next = 0;
    _last = 0;
    _iterating = true;
}

bool VuriTransferFileFilterList::hasNext() const {
    if (!_iterating) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    if (_next < _rules.size()) {
        return true;
    }
    // Ends the walk, so another call throws until resetIterator runs; an empty list gets here on
    // the first call.
    _iterating = false;
    return false;
}

const VuriTransferFileFilter& VuriTransferFileFilterList::getNext() const {
    if (!_iterating || _next >= _rules.size()) {
        throw sefo::_rt::SefoIllegalStateException(kClazz, __LINE__);
    }
    // The result refers into the vector, so adding rules or clearing the list can leave it
    // dangling.
    _last = _next++;
    return _rules[_last];
}

}  // namespace _zyr::driver::transfer::filter
