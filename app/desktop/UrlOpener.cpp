#include "UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace desktop {

SpawnedUrlOpener::~SpawnedUrlOpener() { Reap(); }

// Only web links: anything else (a path, an option such as "--help") is not a link to open.
static bool IsWebLink(const std::string& url) {
    if (url.find('\0') != std::string::npos) return false;
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

bool SpawnedUrlOpener::Open(const std::string& url) {
    Reap();
    if (!IsWebLink(url)) return Fail("not a web link: '" + url.substr(0, url.find('\0')) + "'");
    std::string program = program_, link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) return Fail("cannot start " + program_ + ": " + std::strerror(rc));
    running_.push_back(pid);
    error_.clear();
    return true;
}

bool SpawnedUrlOpener::Fail(const std::string& why) {
    // The game plays on as if the link had opened; the player sees why in the terminal.
    error_ = why;
    std::fprintf(stderr, "tablerally: link not opened: %s\n", why.c_str());
    return false;
}

void SpawnedUrlOpener::Reap() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                   running_.end());
}

void SpawnedUrlOpener::WaitAll() {
    for (pid_t pid : running_) waitpid(pid, nullptr, 0);
    running_.clear();
}

}  // namespace desktop
