// Writes the sequence of WriteSequence.h into a store until it is killed, telling after each
// write that returned: "done N" where N counts the writes done since the sequence began.
// Usage: tablerally_store_child DIR SEED FIRST   (FIRST: how many writes the store already holds)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "WriteSequence.h"
#include "platform/sqlite/OpenStore.h"

namespace {

constexpr uint64_t kMaxWrites = 1000000;
constexpr uint64_t kWritesPerCheckpoint = 37;

// One write(2) per line: unbuffered, and a line is either in the pipe whole or not at all.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(6);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIR SEED FIRST\n", argv[0]);
        return 2;
    }
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const uint64_t first = std::strtoull(argv[3], nullptr, 10);

    host::OpenedStore opened = host::OpenDurableStore(argv[1]);
    if (!opened.store) {
        Say("error " + opened.error);
        return 3;
    }
    if (!opened.warnings.empty()) {
        Say("warning " + opened.warnings.front());
        return 4;
    }
    for (uint64_t n = first; n < first + kMaxWrites; ++n) {
        crash::Apply(*opened.store, crash::NthWrite(seed, n));
        if (!opened.store->LastError().empty()) {
            Say("error " + opened.store->LastError());
            return 5;
        }
        // Now and then a checkpoint, as the game makes between runs, so that kills land in those too.
        if ((n + 1) % kWritesPerCheckpoint == 0 && !opened.store->Checkpoint()) {
            Say("error " + opened.store->UnsavedError());
            return 5;
        }
        Say("done " + std::to_string(n + 1));
    }
    return 0;
}
