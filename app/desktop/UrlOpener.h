#pragma once
#include <string>
#include <vector>

#include <sys/types.h>

#include "host/UrlOpener.h"

namespace desktop {

// Opens links with the desktop's own opener program, started directly (no shell), the link as
// its one argument. The game never waits for it; finished openers are reaped on later calls.
class SpawnedUrlOpener final : public host::UrlOpener {
public:
    explicit SpawnedUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~SpawnedUrlOpener() override;
    SpawnedUrlOpener(const SpawnedUrlOpener&) = delete;
    SpawnedUrlOpener& operator=(const SpawnedUrlOpener&) = delete;

    // False, with the reason in Error(), when the link is unfit or the program cannot start.
    bool Open(const std::string& url) override;
    const std::string& Error() const { return error_; }
    // Waits for every opener still running (tests; the game never does).
    void WaitAll();

private:
    void Reap();
    bool Fail(const std::string& why);

    std::string program_;
    std::vector<pid_t> running_;
    std::string error_;
};

}  // namespace desktop
