/*
 * Pins down how the certificate and CRL exceptions behave when caught, printed and cloned. The
 * tests cover which handler catches each type, what the text of what() contains, and whether a
 * clone keeps its type, text and cause once the original is gone.
 */
#include "sefo/security/cert/certificates/SefoCertificateException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/security/cert/certificates/SefoCertificateExpiredException.h"
#include "sefo/security/cert/certificates/SefoCertificateNotYetValidException.h"
#include "sefo/security/cert/crl/SefoCRLException.h"

namespace {

using namespace sefo::security::cert;

TEST(CertificateExceptions, CatchHierarchy) {
    // Handlers are tried in order, so the result tells which type matched first. An exception of
    // neither type leaves the lambda and fails the test.
    auto caughtAsCertificate = [](auto thrower) {
        try {
            thrower();
        } catch (const SefoCertificateException&) {
            return true;
        } catch (const sefo::security::SefoGeneralSecurityException&) {
            return false;
        }
        // Reached only when the thrower returns normally.
        return false;
    };
    EXPECT_TRUE(caughtAsCertificate([] { throw SefoCertificateExpiredException("c", 1); }));
    EXPECT_TRUE(caughtAsCertificate([] { throw SefoCertificateNotYetValidException("c", 1); }));
    EXPECT_FALSE(caughtAsCertificate([] { throw SefoCRLException("c", 1); }));
    // The false above would also result if nothing were thrown; this line proves that the CRL
    // exception is thrown and has the general base type.
    EXPECT_THROW(throw SefoCRLException("c", 1), sefo::security::SefoGeneralSecurityException);
}

TEST(CertificateExceptions, WhatNamesTheClass) {
    // A plain array builds its elements in place; a std::vector filled from the same braces would
    // have to copy the unique_ptrs, which does not compile.
    const std::pair<std::unique_ptr<sefo::_rt::SefoException>, std::string> cases[] = {
        {std::make_unique<SefoCertificateException>("a::B", 7), "sefo::security::cert::SefoCertificateException"},
        {std::make_unique<SefoCertificateExpiredException>("a::B", 7),
         "sefo::security::cert::SefoCertificateExpiredException"},
        {std::make_unique<SefoCertificateNotYetValidException>("a::B", 7),
         "sefo::security::cert::SefoCertificateNotYetValidException"},
        {std::make_unique<SefoCRLException>("a::B", 7), "sefo::security::cert::SefoCRLException"},
    };
    for (const auto& [e, name] : cases) {
        const std::string what = e->what();
        // With position 0, rfind can match only at the start, so this is a prefix test.
        EXPECT_EQ(what.rfind(name, 0), 0u) << what;
        EXPECT_NE(what.find("a::B"), std::string::npos) << what;
        // Neither the class names nor "a::B" contain a 7, so they cannot satisfy this check in
        // place of the line number.
        EXPECT_NE(what.find('7'), std::string::npos) << what;
        std::unique_ptr<sefo::_rt::SefoException> clone(e->createClone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(std::string(clone->what()), what);
    }
}

TEST(CertificateExceptions, CloneKeepsCauseIndependently) {
    const sefo::_rt::SefoIllegalStateException cause("c::D", 4, "inner");
    auto original = std::make_unique<SefoCertificateException>("a::B", 3, "outer", &cause);
    std::unique_ptr<sefo::_rt::SefoException> clone(original->createClone());
    const std::string what = original->what();
    // The original goes before the clone is examined, so the clone has to stand on its own; the
    // text was saved above for that reason.
    original.reset();
    // Checks the dynamic type: a clone cut down to SefoException would give null here.
    ASSERT_NE(dynamic_cast<SefoCertificateException*>(clone.get()), nullptr);
    EXPECT_EQ(std::string(clone->what()), what);
    // ASSERT stops the test here if the cause was lost, before getCause is called.
    ASSERT_TRUE(clone->hasCause());
    EXPECT_EQ(clone->getCause().getMessage(), "inner");
}

}  // namespace
