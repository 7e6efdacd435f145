#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/transfer/filter/VuriTransferFileFilter.h"

namespace _zyr::driver::transfer::filter {

// The ordered filter rules of a transfer; the first rule that matches a path
// decides. Filled, fixed and walked on one thread while the transfer is set
// up; evaluated from several threads afterwards.
class VuriTransferFileFilterList {
public:
    VuriTransferFileFilterList() = default;
    // A copy holds copies of the rules and no iteration in progress.
    VuriTransferFileFilterList(const VuriTransferFileFilterList& other);
    VuriTransferFileFilterList& operator=(const VuriTransferFileFilterList& other);
    virtual ~VuriTransferFileFilterList() = default;

    void add(const VuriTransferFileFilter& rule);
    // Loads a rule from the text (default kind 0) and appends it; a refused
    // text appends nothing.
    void add(const std::string& text);
    void clear();
    size_t size() const { return _rules.size(); }
    bool empty() const { return _rules.empty(); }

    // Invalidates every rule before the last clear rule; called once after
    // the last add.
    void fix();

    // First-match evaluation; false, with both flags untouched, when no rule
    // matches. Exceptions of the rule's evaluation pass through.
    bool performFilter(const std::string& specifier, bool isDirectory, uint8_t operation, bool& accepted,
                       bool& rejected) const;

    // Explicit iteration: resetIterator, then hasNext and getNext. Without a
    // reset, past the end, or again after hasNext answered false, they throw
    // SefoIllegalStateException.
    void resetIterator() const;
    bool hasNext() const;
    const VuriTransferFileFilter& getNext() const;

private:
    std::vector<VuriTransferFileFilter> _rules;
    mutable size_t _next = 0;
    mutable size_t _last = 0;
    mutable bool _iterating = false;
};

}  // namespace _zyr::driver::transfer::filter
