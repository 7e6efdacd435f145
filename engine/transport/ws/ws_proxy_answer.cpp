/*
 * Reads the head of an HTTP proxy's answer: its status and, for a 407 or 401, which authentication
 * it asks for. ws_parse_proxy_answer() checks the status line, then walks the header lines;
 * challengeStarts() splits each matching value into challenges, and considerChallenge() records
 * them in the one answer that all these headers share. The first usable Digest challenge and the
 * first Basic one count, and Digest decides the realm whichever came first. The text meant for
 * showing passes through ws_printable_realm().
 */
#include "engine/transport/ws/ws_proxy_answer.h"

#include <strings.h>

#include <cstdio>

namespace {

bool startsNoCase(const std::string& text, size_t at, const char* word) {
    // at must not exceed the text's size, since the unsigned subtraction below would wrap around.
    const size_t n = std::char_traits<char>::length(word);
    return text.size() - at >= n && strncasecmp(text.c_str() + at, word, n) == 0;
}

// Starts of the challenges in one header value: a scheme name at the start or
// after a comma, outside quotes.
std::vector<size_t> challengeStarts(const std::string& value) {
    // In Basic realm="a", Digest nonce="b", qop="auth" the starts are 0 and 17: qop follows a
    // comma too, but its "=" makes it a parameter of the Digest challenge.
    std::vector<size_t> starts;
    bool quoted = false;
    bool atItem = true;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"') {
            quoted = !quoted;
            atItem = false;
            continue;
        }
        if (quoted) continue;
        if (c == ',') {
            atItem = true;
            continue;
        }
        if (c == ' ' || c == '\t') continue;
        if (atItem) {
            size_t end = i;
            while (end < value.size() && value[end] != ' ' && value[end] != ',' && value[end] != '=') ++end;
            // A token followed by a blank (or the end) and not by "=" is a scheme.
            if (end == value.size() || value[end] == ' ') starts.push_back(i);
        }
        atItem = false;
    }
    return starts;
}

// The realm of a Basic challenge: the text after "realm=" and its quote, up to
// the next quote.
std::string basicRealm(const std::string& challenge) {
    size_t at = 0;
    while ((at = challenge.find('=', at)) != std::string::npos) {
        // The check of at keeps the five characters looked at inside the string.
        if (at >= 5 && strncasecmp(challenge.c_str() + at - 5, "realm", 5) == 0) break;
        ++at;
    }
    if (at == std::string::npos) return std::string();
    size_t start = at + 1;
    if (start < challenge.size() && challenge[start] == '"') ++start;
    const size_t end = challenge.find('"', start);
    return challenge.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void considerChallenge(const std::string& text, ws_proxy_answer& answer) {
    // The character after the name must be a blank, so that a longer scheme name that merely
    // begins with "digest" does not match.
    if (startsNoCase(text, 0, "digest") && (text.size() == 6 || text[6] == ' ')) {
        if (answer.digest) return;
        KRIPOSIX_auth_digest_challenge challenge;
        size_t consumed = 0;
        const std::string parameters = text.size() > 7 ? text.substr(7) : std::string();
        if (KRIPOSIX_auth_digest_parse_challenge(parameters.c_str(), parameters.size(), challenge, consumed) != 0 ||
            challenge.nonce.empty()) {
            // answer.digest stays false here, as it does for auth-int below, so a later Digest
            // challenge can still be taken.
            answer.digest_unparsed = true;
            return;
        }
        if (challenge.qop == "auth-int") {
            answer.unsupported_qop = true;
            return;
        }
        // Any offered qop list is answered with "auth"; no qop stays none.
        if (!challenge.qop.empty()) challenge.qop = "auth";
        answer.digest = true;
        answer.challenge = challenge;
        answer.realm = challenge.realm;
    } else if (startsNoCase(text, 0, "basic") && (text.size() == 5 || text[5] == ' ')) {
        if (answer.basic) return;
        answer.basic = true;
        // A Digest challenge that comes later overwrites this realm.
        if (!answer.digest) answer.realm = basicRealm(text);
    }
}

}  // namespace

ws_proxy_answer ws_parse_proxy_answer(const std::string& head) {
    ws_proxy_answer answer;
    size_t lineEnd = head.find("\r\n");
    const std::string status = head.substr(0, lineEnd);
    // "HTTP/1.1 407" is 12 characters long, so the length check covers the indexes used up to 11.
    // A malformed status line returns the answer as it was constructed.
    if (status.size() < 12 || status.compare(0, 7, "HTTP/1.") != 0 || (status[7] != '0' && status[7] != '1') ||
        status[8] != ' ') {
        return answer;
    }
    int code = 0;
    for (size_t i = 9; i < 12; ++i) {
        if (status[i] < '0' || status[i] > '9') return answer;
        code = code * 10 + (status[i] - '0');
    }
    // Without this, a four-digit code such as 4070 would be read as 407.
    if (status.size() > 12 && status[12] != ' ') return answer;
    answer.status = code;
    // A proxy asks with 407; some answer refused credentials with 401 and
    // the challenge of a web server.
    const char* header = code == 407 ? "Proxy-Authenticate" : code == 401 ? "WWW-Authenticate" : nullptr;
    if (header == nullptr) return answer;
    // lineEnd moves on before any continue, so skipped lines cannot stall the loop. A last line
    // without a line break is still read, because substr then runs to the end of the head.
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (strcasecmp(name.c_str(), header) != 0) continue;
        std::string value = line.substr(colon + 1);
        const size_t first = value.find_first_not_of(" \t");
        // Keeps the first non-empty value whole, so that it is there even when none of its schemes
        // is supported.
        if (answer.offered.empty() && first != std::string::npos)
            answer.offered = ws_printable_realm(value.substr(first));
        const std::vector<size_t> starts = challengeStarts(value);
        for (size_t k = 0; k < starts.size(); ++k) {
            // A challenge runs up to the next one's start, so the comma and blank between them are
            // trimmed below.
            size_t end = k + 1 < starts.size() ? starts[k + 1] : value.size();
            std::string challenge = value.substr(starts[k], end - starts[k]);
            while (!challenge.empty() && (challenge.back() == ' ' || challenge.back() == ',')) challenge.pop_back();
            considerChallenge(challenge, answer);
        }
    }
    if (answer.digest) answer.realm = answer.challenge.realm;
    // Only this copy is escaped; answer.challenge.realm keeps the text as it was parsed.
    answer.realm = ws_printable_realm(answer.realm);
    return answer;
}

// Makes text from a proxy fit to show: quotes and backslashes get a backslash, control and
// non-ASCII bytes become hex, so a line feed turns into \x0A. The limit of 64 counts input bytes,
// so the result may be longer.
std::string ws_printable_realm(const std::string& realm) {
    constexpr size_t kShown = 64;
    std::string shown;
    for (size_t i = 0; i < realm.size() && i < kShown; ++i) {
        // As a signed char, a byte such as 0xC3 would be negative and print as more than two hex
        // digits.
        const auto c = static_cast<unsigned char>(realm[i]);
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (realm.size() > kShown) shown += "...";
    return shown;
}
