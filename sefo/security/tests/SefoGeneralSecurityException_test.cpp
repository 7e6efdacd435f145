/*
 * Checks that the security exceptions can be caught through their base classes, put their own
 * class name at the head of what(), and survive createClone() called through a base pointer. The
 * nested-cause test follows one exception from a local object into the exception that wraps it and
 * on into the clone, checking that each holds its own copy. Another test fixes the exact text when
 * there is no cause.
 */
#include <string>

#include <gtest/gtest.h>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoSignatureException.h"

using namespace sefo::security;
using sefo::_rt::SefoException;

namespace {

// rfind with start position 0 can match only at index 0, so this is a prefix test that does not
// search the rest of the text.
bool startsWith(const char* text, const std::string& head) {
    return std::string(text).rfind(head, 0) == 0;
}

}  // namespace

TEST(SefoGeneralSecurityException, FamilyIsCaughtByItsBases) {
    try {
        throw SefoDigestException("sefo::security::_hash::SefoHashTransformation", 5, "short");
    } catch (const SefoGeneralSecurityException& e) {
        EXPECT_TRUE(startsWith(e.what(), "sefo::security::SefoDigestException @ "));
    }
    try {
        throw SefoInvalidKeyException("c", 1);
    } catch (const SefoException& e) {
        EXPECT_TRUE(startsWith(e.what(), "sefo::security::SefoInvalidKeyException @ "));
    }
    const struct {
        SefoException* e;
        const char* head;
    } cases[] = {
        {new SefoGeneralSecurityException("c", 1), "sefo::security::SefoGeneralSecurityException @ "},
        {new SefoDigestException("c", 1), "sefo::security::SefoDigestException @ "},
        {new SefoInvalidKeyException("c", 1), "sefo::security::SefoInvalidKeyException @ "},
        {new SefoNoSuchAlgorithmException("c", 1), "sefo::security::SefoNoSuchAlgorithmException @ "},
        {new SefoSignatureException("c", 1), "sefo::security::SefoSignatureException @ "},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(dynamic_cast<SefoGeneralSecurityException*>(c.e) != nullptr);
        SefoException* clone = c.e->createClone();
        ASSERT_NE(clone, nullptr);
        // typeid of the dereferenced pointers compares the run-time classes, so a clone cut down
        // to a base class fails here.
        EXPECT_EQ(typeid(*clone), typeid(*c.e));
        EXPECT_TRUE(startsWith(clone->what(), c.head));
        delete clone;
        delete c.e;
    }
}

TEST(SefoGeneralSecurityException, CloneKeepsClassAndCopiesTheCause) {
    sefo::_rt::SefoIllegalArgumentException cause("sefo::security::SefoSignature", 7, "bad input");
    SefoSignatureException e("sefo::security::_filter::SefoSignatureFilter", 8, "verify", &cause);
    SefoException* clone = e.createClone();
    ASSERT_NE(dynamic_cast<SefoSignatureException*>(clone), nullptr);
    ASSERT_TRUE(clone->hasCause());
    // Both addresses must differ: the wrapper copied the local cause, and the clone copied it
    // again. That is why deleting the clone further down may not disturb the cause held by e.
    EXPECT_NE(&clone->getCause(), &e.getCause());
    EXPECT_NE(&clone->getCause(), &cause);
    EXPECT_NE(dynamic_cast<const sefo::_rt::SefoIllegalArgumentException*>(&clone->getCause()), nullptr);
    EXPECT_STREQ(clone->what(), e.what());
    // getMessages joins the exception's own message and that of its cause with a space: "verify"
    // and "bad input".
    EXPECT_EQ(clone->getMessages(), "verify bad input");
    delete clone;
    // The original still owns a readable cause after the clone is gone.
    EXPECT_EQ(e.getCause().getMessage(), "bad input");
}

TEST(SefoGeneralSecurityException, NoCausePrintsNoCausePart) {
    SefoNoSuchAlgorithmException e("sefo::security::SefoMessageDigest", 3, "No such algorithm: FOO");
    EXPECT_STREQ(e.what(),
                 "sefo::security::SefoNoSuchAlgorithmException @ sefo::security::SefoMessageDigest:L3 : "
                 "No such algorithm: FOO");
}
