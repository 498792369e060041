// tablerally-server: the games service (--listen) or one of its verifier workers (--verify).
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "Config.h"
#include "Http.h"
#include "Verifier.h"

namespace {
std::atomic<bool> stopping{false};
// Only sets the flag, as little else is allowed in a signal handler; the worker finishes its
// current run first.
void Stop(int) { stopping = true; }
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(server::kUsage, stdout);
        return 0;
    }
    server::Config config;
    const std::string error = server::ParseArguments(args, config);
    if (!error.empty()) {
        std::fprintf(stderr, "tablerally-server: %s\n%s", error.c_str(), server::kUsage);
        return 2;
    }
    // Otherwise writing to a connection the other side has closed would end the process; now the
    // write just fails.
    signal(SIGPIPE, SIG_IGN);
    if (!config.verify) return server::RunServer(config);
    // Zeroed, so SA_RESTART is off and a signal can interrupt a blocking wait.
    struct sigaction action{};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return server::RunVerifier(config, stopping);
}
