#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/cert/path-validation/SefoCertPath.h"

namespace {

using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoCertPath;
using Ex = sefo::security::cert::SefoCertPathValidatorException;

// A path that is only a list of names; copying it can be made to fail.
class NamePath : public SefoCertPath {
public:
    explicit NamePath(std::vector<std::string> names, bool failCopy = false)
        : SefoCertPath("X.509"), names(std::move(names)), failCopy(failCopy) {}
    SefoCertPath* createClone() const override {
        // Models running out of memory while copying, wrapped in the library's own exception type.
        if (failCopy) throw sefo::_rt::SefoStdException("NamePath", __LINE__, std::bad_alloc());
        return new NamePath(*this);
    }
    // Compares content and not identity, so a test can tell a true copy (equal, other address)
    // from a shared pointer. A path of another class is unequal.
    bool equals(const SefoCertPath& other) const override {
        auto* o = dynamic_cast<const NamePath*>(&other);
        return o != nullptr && o->names == names;
    }
    uint64_t getNumberOfCertificates() const override { return names.size(); }
    // Throws so that a test would notice if the exception code ever read single certificates;
    // copying and comparing do not need them.
    const SefoCertificate& getCertificate(uint64_t) const override { throw std::logic_error("unused"); }
    size_t getEncoded(void*, size_t) const override { return 0; }
    size_t getEncodedWithEncoding(void*, size_t, const std::string&) const override { return 0; }
    uint64_t getNumberOfEncodings() const override { return 0; }
    const std::string& getEncoding(uint64_t) const override { throw std::logic_error("unused"); }

    std::vector<std::string> names;
    bool failCopy;
};

TEST(SefoCertPathValidatorExceptionTest, DefaultsAndReasonNumbers) {
    // Without arguments the reason is OTHER_FAILURE and the index is 0, so index 0 alone does not
    // say that a path is present; hasCertPath does.
    Ex plain;
    EXPECT_EQ(plain.getReason(), Ex::OTHER_FAILURE);
    EXPECT_EQ(plain.getIndex(), 0);
    EXPECT_FALSE(plain.hasCertPath());
    EXPECT_EQ(plain.getCertPath(), nullptr);

    // Numbers travel into logs and decisions of callers: they are fixed.
    EXPECT_EQ(static_cast<int>(Ex::CERTIFICATE_EXPIRED), 1);
    EXPECT_EQ(static_cast<int>(Ex::SIGNATURE_INVALID), 2);
    EXPECT_EQ(static_cast<int>(Ex::CERTIFICATE_NOT_YET_VALID), 3);
    EXPECT_EQ(static_cast<int>(Ex::CERTIFICATE_REVOKED), 4);
    EXPECT_EQ(static_cast<int>(Ex::OTHER_FAILURE), 6);
    EXPECT_EQ(static_cast<int>(Ex::ISSUER_NOT_CHAINED), 10);
    EXPECT_EQ(static_cast<int>(Ex::NO_VALID_TRUST_ANCHOR), 11);

    // This constructor takes a reason but no path, so the index keeps its default of 0.
    Ex reasoned("sefo::security::_pki::SefoBaseCertPathChecker", 7, "Issuer DN is empty.", nullptr,
                Ex::ISSUER_NOT_CHAINED);
    EXPECT_EQ(reasoned.getReason(), Ex::ISSUER_NOT_CHAINED);
    EXPECT_EQ(reasoned.getIndex(), 0);
    EXPECT_FALSE(reasoned.hasCertPath());
    EXPECT_EQ(reasoned.getMessage(), "Issuer DN is empty.");
    const std::string what = reasoned.what();
    EXPECT_NE(what.find("sefo::security::cert::SefoCertPathValidatorException"), std::string::npos) << what;
    EXPECT_NE(what.find("Issuer DN is empty."), std::string::npos) << what;
}

TEST(SefoCertPathValidatorExceptionTest, KeepsItsOwnCopyOfThePath) {
    auto path = std::make_unique<NamePath>(std::vector<std::string>{"leaf", "ca"});
    // With a path and an index but no reason given, the reason falls back to OTHER_FAILURE.
    Ex e("X", 1, "refused", nullptr, *path, 2);
    EXPECT_EQ(e.getReason(), Ex::OTHER_FAILURE);
    EXPECT_EQ(e.getIndex(), 2);
    ASSERT_TRUE(e.hasCertPath());
    EXPECT_NE(e.getCertPath(), path.get());
    EXPECT_TRUE(e.getCertPath()->equals(*path));

    Ex full("X", 1, "revoked", nullptr, *path, 1, Ex::CERTIFICATE_REVOKED);
    // The source path is destroyed before the exception is read again, so the count of 2 has to
    // come from the exception's own copy.
    path.reset();
    EXPECT_EQ(full.getReason(), Ex::CERTIFICATE_REVOKED);
    EXPECT_EQ(full.getCertPath()->getNumberOfCertificates(), 2u);
}

TEST(SefoCertPathValidatorExceptionTest, ClonesAndCopiesAreIndependent) {
    NamePath path({"leaf", "mid", "ca"});
    // The cause is passed by pointer; the message check in the loop shows that it survives each
    // way of copying.
    sefo::_rt::SefoStdException cause("Cause", 3, std::string("root cause"));
    auto original = std::make_unique<Ex>("X", 9, "expired", &cause, path, 1, Ex::CERTIFICATE_EXPIRED);
    std::unique_ptr<sefo::_rt::SefoException> clone(original->createClone());
    Ex copied(*original);
    // Starts without path or cause, so the assignment has to bring in both and not just overwrite
    // existing ones.
    Ex assigned;
    assigned = *original;
    const SefoCertPath* originalPath = original->getCertPath();
    // From here on the three copies stand alone; one that still pointed into the original would
    // read freed memory.
    original.reset();

    for (const Ex* e : std::initializer_list<const Ex*>{dynamic_cast<const Ex*>(clone.get()), &copied, &assigned}) {
        // The cast gives null if the clone lost its concrete type and came back as a base
        // exception.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->getReason(), Ex::CERTIFICATE_EXPIRED);
        EXPECT_EQ(e->getIndex(), 1);
        ASSERT_TRUE(e->hasCertPath());
        EXPECT_NE(e->getCertPath(), originalPath);
        EXPECT_TRUE(e->getCertPath()->equals(path));
        EXPECT_TRUE(e->hasCause());
        EXPECT_EQ(e->getCause().getMessage(), "root cause");
    }
    // Each copy owns a different path object.
    EXPECT_NE(copied.getCertPath(), assigned.getCertPath());
}

TEST(SefoCertPathValidatorExceptionTest, PathThatCannotBeCopiedIsLeftOut) {
    NamePath unCopyable({"leaf"}, true);
    // The failed copy does not escape the constructor. Otherwise the validation error itself would
    // be lost to a memory error; this way index 3 and the reason still reach the caller.
    Ex e("X", 1, "refused", nullptr, unCopyable, 3, Ex::SIGNATURE_INVALID);
    EXPECT_FALSE(e.hasCertPath());
    EXPECT_EQ(e.getIndex(), 3);
    EXPECT_EQ(e.getReason(), Ex::SIGNATURE_INVALID);
}

}  // namespace
