// What the owning side of a remove writes to the callback script's files,
// the output log and a server's file-operation log.
#include "engine/operations/remove/initiator/ZyrdiRemoveOutputListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "engine/operations/remove/VuriRemoveFile.h"
#include "engine/operations/tests/OutputLogFile.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

namespace zyrdi_remove_output_listener_test {

using _zyr::driver::remove::VuriRemoveFile;
using _zyr::driver::remove::VuriRemoveFileFacts;
using _zyr::driver::remove::initiator::ZyrdiRemoveOutputListenerImpl;

using LogFile = transfertest::OutputLogFile;

class Output : public ZyrdiRemoveOutputListenerImpl {
public:
    SEFOLogHandler* serverLog = nullptr;

protected:
    SEFOLogHandler* _fetchFileOperationLog() const override { return serverLog; }
};

// An entry of target index, as reported and at its absolute path.
std::unique_ptr<VuriRemoveFile> entry(uint32_t sequence, uint32_t index, const std::string& specifier,
                                      const std::string& path, bool deleted, bool enter = false) {
    VuriRemoveFileFacts facts;
    facts.sequence = sequence;
    facts.targetIndex = index;
    facts.specifier = specifier;
    facts.directoryEnter = enter;
    auto file = std::make_unique<VuriRemoveFile>(facts);
    file->path = path;
    file->deleted = deleted;
    return file;
}

TEST(ZyrdiRemoveOutputListener, TheCallbackScriptGetsTargetsSwitchesAndResultsWithNamesEscaped) {
    zyrtest::TempDir dir;
    LogFile parameters(dir, "parameters");
    LogFile results(dir, "results");
    LogFile output(dir, "output");
    Output out;
    out.setup(2, output.handle(), parameters.handle(), results.handle(), "10.0.0.1:22", "alice");
    out.onParametersDetermined(true, true, false, false, true);
    out.onFileDetermined(0, "a\nOK 0000 FR 00000009 /forged");
    out.onFileDetermined(1, "d");
    out.onFileEnded(*entry(42, 0, "a", "/h/a", true), "OK", 0, true);
    out.onFileEnded(*entry(43, 1, "d", "/h/d", false, true), "OK", 0, true);  // entered: no line
    out.onFileEnded(*entry(44, 1, "./x\x1b[2J", "/h/d/x", false), "NG", 0xA001, false);
    out.onFileEnded(*entry(45, 1, "./y", "/h/d/y", false), "OK", 0x2C03, false);
    EXPECT_EQ(parameters.text(),
              "OPT force yes\nOPT recursive yes\nOPT del_empty_dir no\nOPT prompt_every no\nOPT prompt_once yes\n"
              "TARGET0 a\\#012OK 0000 FR 00000009 /forged\nTARGET1 d\n");
    const std::string records =
        "OK 0000 FR 0000002A TARGET0 a\nNG A001 FR 0000002C TARGET1 ./x\\#033[2J\nOK 2C03 FR 0000002D TARGET1 ./y\n";
    EXPECT_EQ(results.text(), records);
    EXPECT_EQ(output.text(), records);
}

TEST(ZyrdiRemoveOutputListener, AServerLogsEachRemovedFileAsItGoesAndOnceAcknowledged) {
    zyrtest::TempDir dir;
    LogFile server(dir, "server");
    Output out;
    out.serverLog = server.handle();
    {
        LogFile output(dir, "output");
        EXPECT_THROW(out.setup(1, output.handle(), nullptr, nullptr, "peer", "bob"),
                     sefo::_rt::SefoIllegalArgumentException);
    }
    out.setup(1, nullptr, nullptr, nullptr, "peer", "bob");
    out.onFileDetermined(0, "a");  // no parameter file: nothing
    const auto removed = entry(1, 0, "a", "/h/a", true);
    out.onFileDeleted(*removed);
    out.onFileEnded(*removed, "OK", 0, true);
    out.onFileDeleted(*entry(2, 0, "b", "/h/b", false));  // not removed: no line
    const std::string stamp = R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{6} peer bob )";
    EXPECT_TRUE(std::regex_match(server.text(), std::regex(stamp + "FileDeleted\\[FR\\] /h/a\n" + stamp + "FR /h/a\n")))
        << server.text();
}

}  // namespace zyrdi_remove_output_listener_test
