#include "testsupport/client/ClientListing.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/tools-api/settings/ZyrFileOperationCommandProperties.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalFileOperations.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "testsupport/client/ClientCommand.h"
#include "testsupport/client/ClientResultLines.h"

namespace zyrtest {

namespace {

// The listing's text as the tools API hands it over, kept until the
// operation has ended (a script's line comes first).
class PublicText : public zyr::output::ZyrListRawOutputListener {
public:
    void onLineTextNotified(const std::string& text, bool includeLineBreak) override {
        std::lock_guard<std::mutex> guard(_lock);
        _text += text;
        if (includeLineBreak) _text += '\n';
    }
    void print() {
        std::lock_guard<std::mutex> guard(_lock);
        std::fwrite(_text.data(), 1, _text.size(), stdout);
        std::fflush(stdout);
    }

private:
    std::mutex _lock;
    std::string _text;
};

}  // namespace

bool ClientListing::isVerb(const char* word) {
    return std::strcmp(word, "ls") == 0;
}

bool ClientListing::parseOption(const char* word) {
    if (std::strcmp(word, "query-type") != 0) return false;
    _queryType = true;
    return true;
}

bool ClientListing::setOperands(const char*, const std::vector<std::string>& words) {
    auto it = words.begin();
    for (; it != words.end() && it->size() > 1 && (*it)[0] == '-'; ++it) {
        if (*it == "--") {
            ++it;
            break;
        }
        _options += (_options.empty() ? "" : " ") + *it;
    }
    _paths.assign(it, words.end());
    return true;
}

template <class Settings>
void ClientListing::_fill(Settings& p) const {
    p.setQueryCommandName(_queryType);
    p.setCommandOptions(_options);
    for (const std::string& path : _paths) p.addPath(path);
}

uint16_t ClientListing::run(ClientCommand& command) const {
    PublicText text;
    return command.run<zyr::command::ZyrListRawCommandProperties>(
        [this](auto& p) { _fill(p); }, [&text](auto& spi) { spi.setOutputListener(&text); }, [&text] { text.print(); });
}

uint16_t ClientListing::runOn(zyr::terminal::ZyrTerminal& terminal, size_t line) const {
    zyr::terminal::ZyrTerminalListRawOperationProperties p;
    _fill(p);
    std::unique_ptr<zyr::terminal::ZyrTerminalOperation> operation(terminal.createOperation(p));
    PublicText text;
    dynamic_cast<zyr::terminal::ZyrTerminalListRawOperation&>(*operation).setOutputListener(&text);
    return executePrinting(std::move(operation), line, [&text] { text.print(); });
}

}  // namespace zyrtest
