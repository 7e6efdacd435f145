#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::node::ZyrnInitiatorProperties;

namespace zyrn_initiator_properties_test {

struct Modifier {
    uint8_t command = 0;
    bool overwrite = false;
    std::string name;
    std::string value;
};

std::vector<Modifier> modifiersOf(ZyrnInitiatorProperties& p) {
    std::vector<Modifier> out;
    p.resetEnvironmentVariableModifierIterator();
    while (p.hasNextEnvironmentVariableModifier()) {
        Modifier m;
        p.nextEnvironmentVariableModifier(m.command, m.overwrite, m.name, m.value);
        out.push_back(m);
    }
    return out;
}

// A set with a value in every kind of setting, the common ones included.
void fill(ZyrnInitiatorProperties& p) {
    p.setHost("peer");
    p.setPort(4000);
    p.setTransportProto(ZyrnInitiatorProperties::TRANSPORT_KELV_);
    p.setCompressLevel(6);
    p.setPassphrase("secret");
    p.setValidateDocumentPointInCanonical(true);
    p.setRunTimeLimitation(30);
    p.setNoApplicationIO(true, 5, 1024, 9, true, false, true);
    p.addPrivateKeyFile("/k1");
    p.addPrivateKeyFile("/k2");
    p.addEnvironmentVariableModifier(1, true, "A", "x");
    p.addEnvironmentVariableModifier(2, false, "B", "");
    struct tm t {};
    t.tm_year = 130;
    t.tm_mday = 2;
    p.setRunUntil(&t);
    p.addCryptMethod("AES");
    p.addDocumentRootProperty("pub", "/srv/pub", false, true, false, false, false);
}

TEST(ZyrnInitiatorProperties, DefaultsOfANewSet) {
    ZyrnInitiatorProperties p;
    EXPECT_EQ(p.getCompressLevel(), -1);
    EXPECT_EQ(p.getTransportProto(), "");
    EXPECT_EQ(p.getPort(), 0);
    EXPECT_TRUE(p.getPrivateKeyFiles().empty());
    EXPECT_FALSE(p.hasEnvironmentVariableModifiers());
    EXPECT_FALSE(p.hasNextEnvironmentVariableModifier());
    struct tm out {};
    EXPECT_FALSE(p.queryRunUntil(&out));
    EXPECT_EQ(p.getMaximumFileSizeToSend(), -1);
    p.resetEnvironmentVariableModifierIterator();
    EXPECT_FALSE(p.hasNextEnvironmentVariableModifier());
    uint8_t command;
    bool overwrite;
    std::string name, value;
    EXPECT_THROW(p.nextEnvironmentVariableModifier(command, overwrite, name, value),
                 sefo::_rt::SefoIllegalStateException);
}

TEST(ZyrnInitiatorProperties, ModifiersComeBackInOrderAndEmptyNamesAreRefused) {
    ZyrnInitiatorProperties p;
    fill(p);
    const auto modifiers = modifiersOf(p);
    ASSERT_EQ(modifiers.size(), 2u);
    EXPECT_EQ(modifiers[0].command, 1);
    EXPECT_TRUE(modifiers[0].overwrite);
    EXPECT_EQ(modifiers[0].name, "A");
    EXPECT_EQ(modifiers[0].value, "x");
    EXPECT_EQ(modifiers[1].command, 2);
    EXPECT_FALSE(modifiers[1].overwrite);
    EXPECT_EQ(modifiers[1].name, "B");
    EXPECT_THROW(p.addEnvironmentVariableModifier(1, false, "", "v"), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(modifiersOf(p).size(), 2u);
}

TEST(ZyrnInitiatorProperties, RunUntilIsACopyWithoutTheZoneName) {
    ZyrnInitiatorProperties p;
    struct tm t {};
    t.tm_hour = 5;
    t.tm_gmtoff = 3600;
    t.tm_zone = "XYZ";
    p.setRunUntil(&t);
    t.tm_hour = 6;
    struct tm out {};
    EXPECT_FALSE(p.queryRunUntil(nullptr));
    ASSERT_TRUE(p.queryRunUntil(&out));
    EXPECT_EQ(out.tm_hour, 5);
    EXPECT_EQ(out.tm_gmtoff, 3600);
    EXPECT_EQ(out.tm_zone, nullptr);
    p.setRunUntil(nullptr);
    EXPECT_FALSE(p.queryRunUntil(&out));
}

TEST(ZyrnInitiatorProperties, CopiesAreDeepAndAssignmentReplaces) {
    auto source = std::make_unique<ZyrnInitiatorProperties>();
    fill(*source);
    const std::unique_ptr<ZyrnInitiatorProperties> clone(source->createClone());
    ZyrnInitiatorProperties constructed(*source);
    ZyrnInitiatorProperties assigned;
    assigned.addEnvironmentVariableModifier(3, false, "X", "");
    assigned.addEnvironmentVariableModifier(3, false, "Y", "");
    assigned.addEnvironmentVariableModifier(3, false, "Z", "");
    assigned.setCompressLevel(2);
    assigned.addCryptMethod("one");
    assigned.addCryptMethod("two");
    ZyrnInitiatorProperties single;
    single.addEnvironmentVariableModifier(1, false, "ONLY", "v");
    ZyrnInitiatorProperties reassigned;
    reassigned.addEnvironmentVariableModifier(3, false, "X", "");
    reassigned.addEnvironmentVariableModifier(3, false, "Y", "");
    reassigned.addEnvironmentVariableModifier(3, false, "Z", "");
    reassigned = single;
    EXPECT_EQ(modifiersOf(reassigned).size(), 1u);
    EXPECT_EQ(reassigned.getCompressLevel(), -1);
    assigned = *source;

    source->resetEnvironmentVariableModifierIterator();
    source.reset();
    for (ZyrnInitiatorProperties* p : {clone.get(), &constructed, &assigned}) {
        EXPECT_FALSE(p->hasNextEnvironmentVariableModifier());  // the cursor is not copied
        EXPECT_EQ(p->getHost(), "peer");
        EXPECT_EQ(p->getPort(), 4000);
        EXPECT_EQ(p->getTransportProto(), "kelv");
        EXPECT_EQ(p->getCompressLevel(), 6);
        EXPECT_EQ(p->getPassphrase(), "secret");
        EXPECT_TRUE(p->isValidateDocumentPointInCanonical());
        EXPECT_TRUE(p->isNoApplicationIO());
        EXPECT_EQ(p->getNoApplicationIOFileSize(), 1024);
        EXPECT_TRUE(p->isNoApplicationIOReadingDevZeroViaMmap());
        EXPECT_EQ(p->getPrivateKeyFiles(), (std::vector<std::string>{"/k1", "/k2"}));
        EXPECT_EQ(modifiersOf(*p).size(), 2u);
        struct tm out {};
        ASSERT_TRUE(p->queryRunUntil(&out));
        EXPECT_EQ(out.tm_year, 130);
        EXPECT_EQ(p->getNumberOfCryptMethod(), 1u);
        ASSERT_EQ(p->getNumberOfDocumentRootProperties(), 1u);
        EXPECT_EQ(p->getDocumentRootProperty(0)->getPath(), "/srv/pub");
    }
}

}  // namespace zyrn_initiator_properties_test
