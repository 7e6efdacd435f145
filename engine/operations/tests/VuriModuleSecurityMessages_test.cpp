// The words with which each module of the file operations logs a refused
// access (the exception's text follows them in parentheses): the module's
// own, so that the log tells which step of which operation was refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeManager.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeWorkers.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeManager.h"
#include "engine/operations/chattr/responder/ZyrdrChangeAttributeWorkers.h"
#include "engine/operations/driver/VuriModuleState.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryManager.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryWorkers.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryManager.h"
#include "engine/operations/mkd/responder/ZyrdrMakeDirectoryWorkers.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryResponderSessionAdapter.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawCommandInvoker.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawManager.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawCommandReceiver.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawManager.h"
#include "engine/operations/remove/initiator/ZyrdriFileFinder.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"
#include "engine/operations/remove/initiator/ZyrdriWorkers.h"
#include "engine/operations/remove/responder/ZyrdrrManager.h"
#include "engine/operations/remove/responder/ZyrdrrWorkers.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkWorkers.h"

namespace vuri_module_security_messages_test {

using namespace _zyr::driver;

TEST(VuriModuleSecurityMessages, EachModuleTellsItsOwnStep) {
    remove::initiator::ZyrdriManager removeOwner;
    remove::responder::ZyrdrrManager removeRequester;
    mkd::initiator::ZyrdiMakeDirectoryManager mkdOwner;
    mkd::responder::ZyrdrMakeDirectoryManager mkdRequester;
    chattr::initiator::ZyrdiChangeAttributeManager chattrOwner;
    chattr::responder::ZyrdrChangeAttributeManager chattrRequester;
    renamelink::responder::ZyrdrRenameLinkManager renameLinkRequester;
    listraw::initiator::ZyrdiListRawManager listRawOwner;
    listraw::responder::ZyrdrListRawManager listRawRequester;
    VuriModuleState state;
    struct Row {
        const char* module;
        std::function<std::unique_ptr<VuriSignalledWorker>()> make;
        const char* words;  // after "You have a security error during "; null: none
    };
    const Row rows[] = {
        {"remove finder", [&] { return std::make_unique<remove::initiator::ZyrdriFileFinder>(removeOwner); },
         "finding files at a file or a directory"},
        {"remove requester",
         [&] { return std::make_unique<remove::initiator::ZyrdriFileRequester>(removeOwner, state); },
         "requesting deletion of files or directories"},
        {"remove responder",
         [&] { return std::make_unique<remove::responder::ZyrdrrFileAnswerer>(removeRequester, true); },
         "responding to requests of deletion of files or directories"},
        {"remove monitor",
         [&] { return std::make_unique<remove::responder::ZyrdrrFileAnswerer>(removeRequester, false); },
         "monitoring results for files to be removed"},
        {"remove supplier",
         [&] { return std::make_unique<remove::responder::ZyrdrRemoveTargetSupplier>(removeRequester); },
         "sending sources of files to transport"},
        {"mkd finder", [&] { return std::make_unique<mkd::initiator::ZyrdiMakeDirectoryFinder>(mkdOwner); },
         "finding directories to create"},
        {"mkd creator", [&] { return std::make_unique<mkd::initiator::ZyrdiMakeDirectoryCreator>(mkdOwner, state); },
         "creating directories"},
        {"mkd requester",
         [&] { return std::make_unique<mkd::initiator::ZyrdiMakeDirectoryRequester>(mkdOwner, state); },
         "requesting creation of directories"},
        {"mkd responder", [&] { return std::make_unique<mkd::responder::ZyrdrMakeDirectoryResponder>(mkdRequester); },
         "responding about creation of directories"},
        {"mkd supplier",
         [&] { return std::make_unique<mkd::responder::ZyrdrMakeDirectoryTargetSupplier>(mkdRequester); },
         "sending sources of files to transport"},
        // The change-attributes' owning side logs the exception's own text.
        {"chattr finder", [&] { return std::make_unique<chattr::initiator::ZyrdiChangeAttributeFinder>(chattrOwner); },
         nullptr},
        {"chattr modifier",
         [&] { return std::make_unique<chattr::initiator::ZyrdiChangeAttributeModifier>(chattrOwner, state); },
         nullptr},
        {"chattr requester",
         [&] { return std::make_unique<chattr::initiator::ZyrdiChangeAttributeRequester>(chattrOwner, state); },
         nullptr},
        {"chattr supplier",
         [&] { return std::make_unique<chattr::responder::ZyrdrChangeAttributeTargetSupplier>(chattrRequester); },
         "sending sources of files to transport"},
        {"rename and link supplier",
         [&] { return std::make_unique<renamelink::responder::ZyrdrRenameLinkSourceSupplier>(renameLinkRequester); },
         "sending sources of files to transport"},
        {"raw listing invoker",
         [&] { return std::make_unique<listraw::initiator::ZyrdiListRawCommandInvoker>(listRawOwner); },
         "invoking a command to list files or directories"},
        {"raw listing receiver",
         [&] { return std::make_unique<listraw::responder::ZyrdrListRawCommandReceiver>(listRawRequester); },
         "receiving a result of listing files or directories"},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<VuriSignalledWorker> module = row.make();
        const char* words = module->getSecurityMessage();
        if (row.words == nullptr)
            EXPECT_EQ(words, nullptr) << row.module;
        else
            EXPECT_EQ(std::string(words != nullptr ? words : ""),
                      std::string("You have a security error during ") + row.words)
                << row.module;
    }
}

}  // namespace vuri_module_security_messages_test
