/*
 * Starts a program and hands its stdout to the caller line by line. The constructor spawns it on a
 * pipe, NextLine drains that pipe through buffer_, and Wait reaps the process and clears pid_.
 * Kill only sends the signal; Wait or the destructor then collects the child.
 */
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace crash {

// A running child program with its stdout on a pipe; killed if still running at the end.
class Child {
public:
    Child(const std::string& program, std::vector<std::string> arguments) {
        int fds[2];
        // Close-on-exec keeps both pipe ends out of the child; the copy made on its stdout does
        // not carry the flag.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // These pointers reach into args, which must not change until the spawn is done.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held this write end, read would never report end of output.
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // False at end of output, or when the child says nothing for too long.
    bool NextLine(std::string& line) {
        for (;;) {
            // One read may bring several lines or part of one: "a\nb" gives "a" now and keeps "b"
            // for later.
            const std::string::size_type end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            // The ten seconds start afresh with each chunk.
            if (poll(&p, 1, 10000) <= 0) return false;
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }

    void Kill() const { kill(pid_, SIGKILL); }

    int Wait() {
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        // Keeps the destructor from signalling a pid the system may have reused.
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

}  // namespace crash
