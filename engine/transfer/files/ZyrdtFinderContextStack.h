#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

// The walk contexts of a finder of either side, depth first: the current
// one, the ones waiting above it, and every live one in creation order, so
// that a statistics reader can add up what the unfinished ones did. The
// finder's lock guards it.
template <class Context>
class ZyrdtFinderContextStack {
public:
    bool hasCurrent() const { return _current != nullptr; }
    Context& current() const { return *_current; }
    Context* currentPointer() const { return _current.get(); }
    size_t depth() const { return _stack.size(); }

    // The context becomes current; a child's parent, the current one, waits
    // above it. Logs the creation under the finder's tag.
    void push(std::unique_ptr<Context> context, bool child, const char* tag) {
        if (child) _stack.push_back(std::move(_current));
        _live.push_back(context.get());
        _current = std::move(context);
        const void* pointer = _current.get();
        if (child) {
            _SEFOLogDebug(tag, 0, __LINE__, "perform child_ctx created (stack=%zu, ctx=%p).", _stack.size(), pointer);
        } else {
            _SEFOLogDebug(tag, 0, __LINE__, "perform ctx created (stack=%zu, ctx=%p).", _stack.size(), pointer);
        }
    }
    // The current context leaves and its parent is current again; the
    // caller takes the finished one.
    std::unique_ptr<Context> finish() {
        std::unique_ptr<Context> finished = std::move(_current);
        if (!_stack.empty()) {
            _current = std::move(_stack.back());
            _stack.pop_back();
        }
        if (!_live.empty()) _live.pop_back();
        return finished;
    }
    template <class Statistics>
    void queryInMerge(Statistics& into) const {
        for (const Context* context : _live) context->queryInMerge(into);
    }

private:
    std::unique_ptr<Context> _current;
    std::deque<std::unique_ptr<Context>> _stack;
    std::vector<const Context*> _live;
};

}  // namespace _zyr::driver::transfer
