#include "engine/transfer/responder/mirroring/ZyrdtrMirroredFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zyrdtr_mirrored_folders_test {

using _zyr::driver::transfer::responder::ZyrdtrMirroredFolders;

struct Offer {
    uint32_t source;
    const char* relative;
    bool named;
};

// Which top-level folders of the destination a run can delete from, by the
// sources' offers: only a run whose every source is a folder named without
// a closing "/" (each offer beginning with its name) leaves the others out.
TEST(ZyrdtrMirroredFolders, OnlyFoldersNamedByEverySourcesOffersLeaveTheOthersOut) {
    struct Case {
        const char* what;
        uint32_t sources;
        std::vector<Offer> offers;
        bool coversOther;
    };
    const std::vector<Case> cases = {
        {"one folder source", 1, {{0, "src", true}, {0, "src/a/b", true}}, false},
        {"two folder sources", 2, {{0, "src/a", true}, {1, "more/b", true}}, false},
        // A folder named with a closing "/" maps the whole destination.
        {"a folder's contents beside it", 2, {{0, "src/a", true}, {1, "a", false}}, true},
        // An empty folder's contents offer nothing: the source count tells
        // that one source is unknown.
        {"a source that offered nothing", 2, {{0, "src/a", true}}, true},
        {"no number of sources given", 0, {{0, "src/a", true}}, true},
        {"a source index past the number", 1, {{0, "src/a", true}, {3, "x/a", true}}, true},
        {"a path without a name", 1, {{0, "", true}}, true},
        // A peer's number is not a size: it is never reached, nothing is
        // made for it, and the whole destination stays in scope.
        {"the most sources a peer can claim", UINT32_MAX, {{0, "src/a", true}, {UINT32_MAX - 1, "x/a", true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZyrdtrMirroredFolders folders;
        folders.setNumberOfSources(c.sources);
        for (const Offer& o : c.offers) folders.noteOffer(o.source, o.relative, o.named);
        folders.noteOffersComplete();
        ASSERT_TRUE(folders.isDecided());
        EXPECT_EQ(folders.covers("other"), c.coversOther);
        EXPECT_TRUE(folders.covers(c.offers.front().relative[0] == 's' ? "src" : "other"));
    }
}

// The answer is known once every source offered, before the offers end;
// until then (a source that has not offered yet) it waits for their end.
TEST(ZyrdtrMirroredFolders, TheAnswerIsKnownOnceEverySourceOffered) {
    ZyrdtrMirroredFolders folders;
    folders.setNumberOfSources(2);
    folders.noteOffer(0, "src/a", true);
    EXPECT_FALSE(folders.isDecided());
    folders.noteOffer(1, "more", true);
    ASSERT_TRUE(folders.isDecided());
    EXPECT_FALSE(folders.covers("other"));
    EXPECT_TRUE(folders.covers("more"));
}

}  // namespace zyrdtr_mirrored_folders_test
