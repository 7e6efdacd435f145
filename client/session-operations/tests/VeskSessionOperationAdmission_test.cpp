// The concurrency limit counts the working transfers of the new one's kind
// over every session, suspended ones included, and refuses with texts
// that name the sessions.
#include <gtest/gtest.h>

#include "client/session-operations/VeskSessionOperationAdmission.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session-operations/VeskSessionTransferOperations.h"

namespace {

TEST(OperationAdmission, TheLimitHoldsPerKindOverEverySession) {
    VeskSessionOperationQueueModel first, second;
    // Registered and not yet finished: working (waiting, transferring or
    // suspended all count).
    first.registerOperation(new VeskSessionUploadOperation(nullptr));
    second.registerOperation(new VeskSessionSynchronizeToRemoteOperation(nullptr));
    second.registerOperation(new VeskSessionDownloadOperation(nullptr));
    const VeskSessionOperationAdmission::Sessions sessions = {{"one", &first}, {"two", &second}};
    VeskSessionUploadOperation upload(nullptr);
    upload.setParameters(nullptr, "/l", {}, "/remote/dest", fs::KobZyrTransferOptions());
    VeskSessionDownloadOperation download(nullptr);
    struct Case {
        const VeskSessionOperation* op;
        int limit;
        bool allowed;
    } cases[] = {
        {&upload, 0, true}, {&upload, 3, true}, {&upload, 2, false}, {&download, 2, true}, {&download, 1, false},
    };
    for (const auto& c : cases) {
        QString text, info;
        EXPECT_EQ(VeskSessionOperationAdmission::canRegister(*c.op, c.limit, sessions, text, info), c.allowed)
            << c.op->name().toStdString() << " " << c.limit;
        if (!c.allowed) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_TRUE(info.contains(QString::number(c.limit)));
        }
    }
    QString text, info;
    ASSERT_FALSE(VeskSessionOperationAdmission::canRegister(upload, 2, sessions, text, info));
    EXPECT_TRUE(text.contains("/remote/dest"));
    // An upload is refused for the uploads (and syncs to remote) at work,
    // each session's line naming that kind.
    EXPECT_TRUE(info.endsWith("one : 1 upload operations working\ntwo : 1 upload operations working"))
        << info.toStdString();
}

}  // namespace
