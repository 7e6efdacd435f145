// The accepting halves of remove and make directory read the opening
// REQUESTs the independent encoder wrote (the fuzz seeds): the switches,
// every path in order and whether the path list is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "engine/operations/tests/VuriSeedRequest.h"

namespace vuri_opening_request_seeds_test {

using RemoveHandler = _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;
using MakeDirectoryHandler = _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;
using B = _zyr::driver::remove::VuriRemoveOptionBits;

TEST(VuriOpeningRequestSeeds, TheRemovesSwitchesAndTargetsAreReadAsWritten) {
    struct Row {
        const char* seed;
        uint32_t options;
        std::vector<std::string> paths;
        bool complete;
    };
    const Row rows[] = {
        {"one_target_recursive", B::FORCE_ | B::RECURSIVE_, {"d/s"}, true},
        {"complete_list_prompting", B::DELETE_EMPTY_DIRECTORY_ | B::PROMPT_EVERY_, {"a", "*.log", "~/x"}, true},
        {"list_to_be_continued", 0, {"x"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        zyroperationtest::SeedRead<RemoveHandler> read("remove_request", row.seed);
        for (const uint32_t bit : {B::FORCE_, B::RECURSIVE_, B::DELETE_EMPTY_DIRECTORY_, B::PRINT_RESULTS_,
                                   B::PROMPT_EVERY_, B::PROMPT_ONCE_})
            EXPECT_EQ(read.handler->hasOption(bit), (row.options & bit) != 0) << bit;
        EXPECT_EQ(read.paths(), row.paths);
        EXPECT_EQ(read.handler->isPathSupplyFinished(), row.complete);
    }
}

TEST(VuriOpeningRequestSeeds, TheMakeDirectorysSwitchAndDirectoriesAreReadAsWritten) {
    struct Row {
        const char* seed;
        bool parents;
        std::vector<std::string> paths;
        bool complete;
    };
    const Row rows[] = {
        {"parents_complete_list", true, {"a/b/c", "~/h"}, true},
        {"list_to_be_continued", false, {"d"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seed);
        zyroperationtest::SeedRead<MakeDirectoryHandler> read("mkd_request", row.seed);
        EXPECT_EQ(read.handler->isParents(), row.parents);
        EXPECT_EQ(read.paths(), row.paths);
        EXPECT_EQ(read.handler->isPathSupplyFinished(), row.complete);
    }
}

}  // namespace vuri_opening_request_seeds_test
