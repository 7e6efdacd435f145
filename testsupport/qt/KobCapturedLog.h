#pragma once
// The Qt messages written while one lives, from any thread: the client's
// threads go on logging beside the test that reads the lines, and a line a
// thread began to write as the capture ended is dropped, never written into
// a capture that is gone.
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace kobtest {

class CapturedLog {
public:
    CapturedLog() {
        std::lock_guard<std::mutex> held(_lock);
        _current = this;
        _previous = qInstallMessageHandler(&CapturedLog::write);
    }
    ~CapturedLog() {
        std::lock_guard<std::mutex> held(_lock);
        qInstallMessageHandler(_previous);
        _current = nullptr;
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool contains(const std::string& line) const {
        std::lock_guard<std::mutex> held(_lock);
        return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
    }
    // Whether lines starting so appear in this order (others between).
    bool hasInOrder(const std::vector<std::string>& prefixes) const {
        std::lock_guard<std::mutex> held(_lock);
        size_t next = 0;
        for (const std::string& line : _lines) {
            if (next < prefixes.size() && line.rfind(prefixes[next], 0) == 0) ++next;
        }
        return next == prefixes.size();
    }

    // The lines that start so, one a line: what a failed check saw.
    std::string startingWith(const std::string& prefix) const {
        std::lock_guard<std::mutex> held(_lock);
        std::string found;
        for (const std::string& line : _lines) {
            if (line.rfind(prefix, 0) == 0) found += line + "\n";
        }
        return found;
    }
    // How many lines start so.
    size_t count(const std::string& prefix) const {
        std::lock_guard<std::mutex> held(_lock);
        return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(),
                                                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

private:
    static void write(QtMsgType, const QMessageLogContext&, const QString& message) {
        std::lock_guard<std::mutex> held(_lock);
        if (_current != nullptr) _current->_lines.push_back(message.toStdString());
    }

    static inline std::mutex _lock;
    static inline CapturedLog* _current = nullptr;
    QtMessageHandler _previous = nullptr;
    std::vector<std::string> _lines;
};

}  // namespace kobtest
