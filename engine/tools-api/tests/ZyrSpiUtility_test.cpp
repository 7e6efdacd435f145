// The rules every service object shares: a caught failure's reason, the
// exit code of a reason, the I/O reasons, a side's description and the
// digest and cipher names.
#include "engine/tools-api/_spi/ZyrSpiUtility.h"

#include <gtest/gtest.h>

#include <new>

#include "engine/operations/VuriException.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr_spi_utility_test {

using zyr::_spi::ZyrSpiUtility;

TEST(ToolsApiSpiUtility, EveryReasonHasItsExitCode) {
    const struct {
        uint16_t reason;
        uint8_t exitCode;
    } rows[] = {{0, 0},       {0x9004, 72}, {0x9008, 72}, {0x9009, 79}, {0x900A, 79}, {0xBFF8, 79},
                {0xBFFA, 79}, {0x9FFD, 99}, {0x9FFE, 99}, {0xB001, 71}, {0xB002, 71}, {0xBFFB, 91},
                {0xBFFC, 73}, {0xA001, 90}, {0xA002, 90}, {0x2C03, 90}, {0xBFF9, 90}, {0xFFFF, 90}};
    for (const auto& row : rows) EXPECT_EQ(ZyrSpiUtility::toExitCode(row.reason), row.exitCode) << row.reason;
    EXPECT_TRUE(ZyrSpiUtility::isIOErrorReason(0xB002));
    EXPECT_TRUE(ZyrSpiUtility::isIOErrorReason(0xBFFC));
    EXPECT_FALSE(ZyrSpiUtility::isIOErrorReason(0xB001));
    EXPECT_FALSE(ZyrSpiUtility::isIOErrorReason(0));
}

// The reasons a user can act on say their cause; others have no text.
TEST(ToolsApiSpiUtility, ReasonsAUserCanActOnHaveTheirCause) {
    const struct {
        uint16_t reason;
        const char* text;
    } rows[] = {
        {0xA003, "Permission denied."},
        {0xA005,
         "Writing a file was failed: the disk may be full, the file system read-only or the folder not writable."},
        {0xAFFE, "The path is outside the document roots."},
        {0xBFFD, "No space is left on the disk."},
        {0xB802,
         "Operation not permitted: the user lacks the right to the change (as for a change of owner or group) or the "
         "file system refused it (the file or its folder may be immutable)."},
        {0xA001, "File is not found."}};
    for (const auto& row : rows) {
        const char* text = zyr::_spi::ZyrSpiUtility::reasonText(row.reason);
        ASSERT_NE(text, nullptr) << std::hex << row.reason;
        EXPECT_STREQ(text, row.text);
    }
    EXPECT_EQ(zyr::_spi::ZyrSpiUtility::reasonText(0), nullptr);
}

TEST(ToolsApiSpiUtility, TheReasonOfAFailureIsItsDirectCausesOfExactlyAKnownKind) {
    class DerivedProtocolFailure : public _zyr::proto::ZyrpException {
    public:
        DerivedProtocolFailure() : ZyrpException("D", 1, std::string("d"), 0x9008) {}
        sefo::_rt::SefoException* createClone() const noexcept override {
            return new (std::nothrow) DerivedProtocolFailure(*this);
        }
    };
    const _zyr::proto::ZyrpException protocol("P", 1, std::string("p"), 0x9008);
    const _zyr::proto::ZyrpException noReason("P", 1, std::string("p"), 0);
    const _zyr::driver::VuriException driver("V", 1, uint16_t{0xA001});
    const DerivedProtocolFailure derived;
    EXPECT_EQ(ZyrSpiUtility::toReason(_zyr::node::ZyrnException("N", 1, &protocol)), 0x9008);
    EXPECT_EQ(ZyrSpiUtility::toReason(_zyr::node::ZyrnException("N", 1, &driver)), 0xA001);
    EXPECT_EQ(ZyrSpiUtility::toReason(_zyr::node::ZyrnException("N", 1, &noReason)), 0xBFFB);
    EXPECT_EQ(ZyrSpiUtility::toReason(_zyr::node::ZyrnException("N", 1, &derived)), 0xBFFB);
    EXPECT_EQ(ZyrSpiUtility::toReason(_zyr::node::ZyrnException("N", 1)), 0xBFFB);
    EXPECT_EQ(ZyrSpiUtility::toReason(nullptr, 0xFFFF), 0xFFFF);
}

TEST(ToolsApiSpiUtility, ASideIsDescribedAsTheResultRecordsHoldIt) {
    EXPECT_EQ(ZyrSpiUtility::getPathDescription("h", 22, "/x"), "h:22:/x");
    EXPECT_EQ(ZyrSpiUtility::getPathDescription("h", 22, ""), "h:22");
    EXPECT_EQ(ZyrSpiUtility::getPathDescription("", 22, "/x"), "/x");
    EXPECT_EQ(ZyrSpiUtility::getPathDescription("", 0, ""), "");
}

TEST(ToolsApiSpiUtility, DigestAndCipherIdsNameTheFrameworksMethods) {
    EXPECT_EQ(ZyrSpiUtility::toDigestMethod(0), "NONE");
    EXPECT_EQ(ZyrSpiUtility::toDigestMethod(1), "SHA256");
    EXPECT_EQ(ZyrSpiUtility::toDigestMethod(12), "XXH32");
    EXPECT_EQ(ZyrSpiUtility::toCryptMethod(0), "PLAIN");
    EXPECT_EQ(ZyrSpiUtility::toCryptMethod(1), "AES256/CBC");
    EXPECT_EQ(ZyrSpiUtility::toCryptMethod(11), "AES128/CTR/HMAC");
    EXPECT_EQ(ZyrSpiUtility::toCryptMethod(21), "AES192/GCM");
    for (int32_t id : {13, -1})
        EXPECT_THROW(ZyrSpiUtility::toDigestMethod(id), sefo::_rt::SefoIllegalArgumentException);
    for (int32_t id : {22, -1}) EXPECT_THROW(ZyrSpiUtility::toCryptMethod(id), sefo::_rt::SefoIllegalArgumentException);
}

}  // namespace zyr_spi_utility_test
