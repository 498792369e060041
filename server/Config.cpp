/*
 * Reads the argument list into a Config in one pass, stopping at the first error. Each helper
 * returns a sentence on failure and an empty string on success, so a message raised deep in an
 * address or number reaches the caller unchanged. Fields are written as parsing goes, so after a
 * failure the Config may be half filled. The password is looked up last, once the arguments have
 * been accepted.
 */
#include "Config.h"

#include "Cors.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace server {

const char* const kUsage =
    "usage: tablerally-server --listen HOST:PORT --redis redis://HOST:PORT [--threads N] [--trust-proxy]\n"
    "                         [--limit-address N] [--limit-account N] [--limit-signups N]\n"
    "                         [--allow-origin ORIGIN]...\n"
    "       tablerally-server --verify --redis redis://HOST:PORT [--claim-after-ms N]\n"
    "The Redis password comes from TABLERALLY_REDIS_PASSWORD, or from the file named by\n"
    "TABLERALLY_REDIS_PASSWORD_FILE (mode 0600), never from the command line.\n"
    "--allow-origin lets the pages of ORIGIN (https://host, or * for any) call the service from a\n"
    "browser; by default no page of another origin may.\n";

namespace {

// Digits are checked before converting, because atoi would skip leading spaces and ignore trailing
// text. Five digits at most keep the value inside an int: 65536 passes the first test and fails
// the range test, while 00080 is taken as 80.
std::string ParsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return "'" + text + "' is not a port (1 to 65535)";
    port = std::atoi(text.c_str());
    if (port < 1 || port > 65535) return "'" + text + "' is not a port (1 to 65535)";
    return "";
}

// HOST:PORT or [V6]:PORT.
std::string SplitHostPort(const std::string& text, std::string& host, int& port) {
    std::string portText;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        // The closing bracket must be followed directly by a colon. For [::1]:6379 it stands at 4,
        // so the host is the three characters from 1 and the port text starts at 6.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return "'" + text + "' is not [ADDRESS]:PORT";
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        // The last colon divides host from port. An unbracketed ::1:6379 therefore leaves ::1 as
        // the host, and the colons still in it bring the advice about brackets.
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos || colon == 0) return "'" + text + "' is not HOST:PORT";
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
        if (host.find(':') != std::string::npos) return "an IPv6 address goes in brackets: [" + host + "]:PORT";
    }
    if (host.empty() || host.find_first_of("/?#@ ") != std::string::npos) return "'" + text + "' is not HOST:PORT";
    return ParsePort(portText, port);
}

std::string ParseCount(const std::string& flag, const std::string& text, int most, int& out) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return flag + " takes a number";
    // Ten digits can exceed an int but not a long long, so the upper bound is tested in the wider
    // type first: 9999999999 is refused here, and atoi sees only values up to most.
    if (std::strtoll(text.c_str(), nullptr, 10) > most) return flag + " takes a number from 1 to " + std::to_string(most);
    out = std::atoi(text.c_str());
    if (out < 1 || out > most) return flag + " takes a number from 1 to " + std::to_string(most);
    return "";
}

}  // namespace

std::string ParseRedisAddress(const std::string& url, RedisAddress& out) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return "the store's address starts with redis://";
    std::string rest = url.substr(scheme.size());
    // Tested before the address is split, since the split's errors quote their input and would
    // print a password written before the @.
    if (rest.find('@') != std::string::npos)
        return "no password on the command line: set TABLERALLY_REDIS_PASSWORD or TABLERALLY_REDIS_PASSWORD_FILE";
    // One closing slash is tolerated. A database number, as in HOST:6379/0, stays in the port text
    // and is refused there.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    return SplitHostPort(rest, out.host, out.port);
}

std::string ParseListen(const std::string& text, std::string& host, int& port) { return SplitHostPort(text, host, port); }

std::string ReadPassword(RedisAddress& out) {
    // The variable wins over the file, and one that is set but empty counts as unset. With neither
    // given, the password stays as it was, which is no error.
    if (const char* p = std::getenv("TABLERALLY_REDIS_PASSWORD"); p && *p) {
        out.password = p;
        return "";
    }
    const char* file = std::getenv("TABLERALLY_REDIS_PASSWORD_FILE");
    if (!file || !*file) return "";
    struct stat st{};
    if (stat(file, &st) != 0) return std::string("cannot read the password file ") + file;
    // A single permission bit for group or others is enough to refuse the file: 0640 leaves 040
    // under the mask, 0600 leaves 0.
    if (st.st_mode & 077) return std::string("the password file ") + file + " is readable by others (chmod 600 it)";
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::string("the password file ") + file + " is empty";
    out.password = line;
    return "";
}

std::string ParseArguments(const std::vector<std::string>& args, Config& config) {
    bool haveListen = false, haveRedis = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the flag's value and moves i past it, so the loop does not
        // read it as a flag. The reference a still names the flag, for the messages.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return a + " needs a value";
            v = args[++i];
            return std::string();
        };
        std::string v, error;
        if (a == "--verify") config.verify = true;
        else if (a == "--trust-proxy") config.trustProxy = true;
        else if (a == "--listen") {
            if ((error = value(v)).empty()) error = ParseListen(v, config.listenHost, config.listenPort);
            haveListen = true;
        } else if (a == "--redis") {
            if ((error = value(v)).empty()) error = ParseRedisAddress(v, config.redis);
            haveRedis = true;
        } else if (a == "--threads") {
            if ((error = value(v)).empty()) error = ParseCount(a, v, 256, config.threads);
        } else if (a == "--claim-after-ms") {
            if ((error = value(v)).empty()) error = ParseCount(a, v, 3600000, config.claimAfterMs);
        } else if (a == "--limit-address") {
            if ((error = value(v)).empty()) error = ParseCount(a, v, 1000000000, config.limits.requestsPerAddressPerMinute);
        } else if (a == "--limit-account") {
            if ((error = value(v)).empty()) error = ParseCount(a, v, 1000000000, config.limits.runsPerAccountPerMinute);
        } else if (a == "--allow-origin") {
            if ((error = value(v)).empty()) error = CheckOrigin(v);
            // Repeats of this flag add up; a repeated flag with a single value keeps the last one.
            if (error.empty()) config.allowOrigins.push_back(v);
        } else if (a == "--limit-signups") {
            if ((error = value(v)).empty()) error = ParseCount(a, v, 1000000000, config.limits.accountsPerAddressPerHour);
        } else {
            error = "unknown argument '" + a + "'";
        }
        if (!error.empty()) return error;
    }
    // Tested after the loop, so flags may come in any order.
    if (!haveRedis) return "--redis redis://HOST:PORT is needed";
    if (!config.verify && !haveListen) return "--listen HOST:PORT (or --verify) is needed";
    return ReadPassword(config.redis);
}

}  // namespace server
