// Texts of engine failures: every failure reason the engine defines has one,
// the templates fill their places once, and translations are looked up in
// the class's context.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <vector>

#include "client/shell/VeskUtility.h"

namespace {

// The engine's reason constants (REASON_..._ = 0x....) of its headers and of
// the reason table it shares with the client, read from the source tree: the
// engine's own table is the judge.
std::map<uint16_t, std::string> engineFailureReasons() {
    // This file's path as the compiler was given it, relative to the build
    // folder, which holds this test's folder.
    std::filesystem::path file = __FILE__;
    if (file.is_relative()) file = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / file;
    const std::string root =
        std::filesystem::weakly_canonical(file).parent_path().parent_path().parent_path().parent_path();
    const std::regex constant(R"(\b(\w*REASON_\w*)\s*=\s*0x([0-9A-Fa-f]{4})\b)");
    std::map<uint16_t, std::string> reasons;
    std::vector<std::filesystem::path> headers = {root + "/sefo/_std/ZyrpReasonCodes.h"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root + "/engine"))
        if (entry.path().extension() == ".h") headers.push_back(entry.path());
    for (const auto& header : headers) {
        std::ifstream in(header);
        for (std::string s; std::getline(in, s);) {
            if (s.find("REASON_") == std::string::npos) continue;
            std::smatch it;
            if (!std::regex_search(s, it, constant)) continue;
            const std::string name = it[1];
            const auto code = static_cast<uint16_t>(std::stoul(it[2], nullptr, 16));
            // Failures have bit 15 set; a mask of that bit is no reason.
            if ((code & 0x8000) == 0 || name.find("_BIT") != std::string::npos) continue;
            reasons.emplace(code, name);
        }
    }
    return reasons;
}

TEST(VeskUtilityFailureTexts, EveryFailureReasonOfTheEngineHasAText) {
    const auto reasons = engineFailureReasons();
    ASSERT_GT(reasons.size(), 30u);
    ASSERT_TRUE(reasons.count(0xA001) && reasons.count(0xBFFB) && reasons.count(0xA013));
    for (const auto& [code, name] : reasons) {
        EXPECT_FALSE(VeskUtility::formatTStringErrorReason(code, false).empty()) << std::hex << code << " " << name;
        EXPECT_FALSE(VeskUtility::formatTStringErrorReason(code, true).empty()) << std::hex << code << " " << name;
    }
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0, false), "");
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0x2001, false), "");
}

TEST(VeskUtilityFailureTexts, ReasonTexts) {
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0xA001, true), "A file was not found.");
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0xA001, false),
              "A file was not found.\nThe file might be removed or moved by another operation or another process. "
              "Please confirm it and try something again as you need.");
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0xB001, true), "Server is busy.\nPlease connect again later.");
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0xBFFC, false),
              "Connection is unavailable.\nThe connection to the server was disconnected due to temporary transport "
              "failure, network errors or other reasons.\nIf you continue to operate something, please connect to "
              "the server again.");
    EXPECT_EQ(VeskUtility::formatTStringErrorReason(0xBFFA, false), "The server's protocol version is incompatible.");
}

// Marks every text it translates, in the class's context only.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != "VeskUtility") return QString();
        return QStringLiteral("JA[") + QString::fromUtf8(source) + QLatin1Char(']');
    }
    bool isEmpty() const override { return false; }
};

TEST(VeskUtilityFailureTexts, TranslatedInTheClassContextButTheBusyAdvice) {
    MarkingTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    const std::string busy = VeskUtility::formatTStringErrorReason(0xB001, false);
    const std::string mkdir = VeskUtility::formatTStringMkdirAborted("/x");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(busy, "JA[Server is busy.]\nPlease connect again later.");
    EXPECT_EQ(mkdir, "JA[Creating a JA[Folder] of '/x' could not be performed.]");
}

TEST(VeskUtilityFailureTexts, OperationTexts) {
    EXPECT_EQ(VeskUtility::formatTStringMvAborted(std::vector<std::string>{"a", "b", "c"}, "/d"),
              "Moving 3 files to a destination of '/d' could not be performed.");
    EXPECT_EQ(VeskUtility::formatTStringSyncToLocalAborted("/l", "/r"),
              "Synchronizing files on the remote Folder of '/r' to the local one of '/l' could not be performed.");
    EXPECT_EQ(VeskUtility::formatTStringSyncToRemoteAborted("/l", "/r"),
              "Synchronizing files on the local Folder of '/l' to the remote one of '/r' could not be performed.");
    EXPECT_EQ(VeskUtility::formatTStringPwdAborted(), "Getting the working Folder could not be performed.");
    EXPECT_EQ(VeskUtility::formatTStringLsAborted("/p", false),
              "Getting a file information of '/p' could not be performed.");
    // A path is inserted as it is, a place marker inside it included: the
    // first path's "%2" is not filled with the second path.
    EXPECT_EQ(VeskUtility::formatTStringMksymlinkAborted("/a %2 \"q\" 日本", "/b"),
              "Creating a symbolic link from '/a %2 \"q\" 日本' to '/b' could not be performed.");
    EXPECT_EQ(VeskUtility::formatTStringCwdAborted("/%1"),
              "Changing the current Folder to '/%1' could not be performed.");
}

TEST(VeskUtilityFailureTexts, FormattedTextsAreCutAt2048Bytes) {
    const std::string big(3000, 'x');
    EXPECT_EQ(VeskUtility::formatTString("%s", big.c_str()), big.substr(0, 2048));
    EXPECT_EQ(VeskUtility::formatTString("%d-%s", 7, "z"), "7-z");
}

}  // namespace
