#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace _zyr::driver::transfer::responder {

// Tells whether a directory beneath a root, or one on the way to it, was
// moved or deleted since it was watched: one inotify instance, one watch on
// the root and on each level down to each directory watched, each taking
// its own move or deletion, and each level above a directory watched also
// a directory moved away from, onto or deleted in it (which is how a
// directory moved onto a watched one's name, or its deletion while it is
// held open, is told). A directory watched takes nothing of its entries
// unless it lies on the way to another one, so that the files committed in
// it (a rename each) queue nothing. The kernel queues the event before the
// call that made it returns, so a look asks the queue for its count of
// waiting bytes (one call, no path walked) where a check of the
// directory's name would read a link of /proc.
class ZyrdtrTreeMoveWatch {
public:
    ZyrdtrTreeMoveWatch();
    ~ZyrdtrTreeMoveWatch();
    ZyrdtrTreeMoveWatch(const ZyrdtrTreeMoveWatch&) = delete;
    ZyrdtrTreeMoveWatch& operator=(const ZyrdtrTreeMoveWatch&) = delete;

    // Watches the levels from root (a descriptor of it) down to relative (a
    // path below it without "..", each level entered without following a
    // link) besides what is watched already, and tells whether the way ends
    // at directory (a descriptor of it): from then on, a move of it or of a
    // level above it reaches the queue. false when it does not end there or
    // cannot be watched (no inotify instance, a level that cannot be
    // watched).
    bool watch(int root, const std::string& relative, int directory);
    // Whether a directory was moved or deleted in or at a watched level
    // since the last look (or since the watches were set).
    bool moved();
    // Lets every watch go.
    void forget();
    // Lets every watch go and closes the instance, once nothing is to be
    // watched any more: from then on watch answers false and moved true.
    void close();

private:
    // Watches the directory held by the descriptor for the events given,
    // besides those it is watched for already.
    bool _add(int directory, uint32_t events);

    int _inotify;
    std::set<int> _watches;
};

}  // namespace _zyr::driver::transfer::responder
