// Runs a fuzz target once on each file given (or each file of each folder given): how the seed
// corpus and every crash kept in it are replayed by the ordinary test run, without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) { std::fprintf(stderr, "cannot read %s\n", file.c_str()); return 1; }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

int main(int argc, char** argv) {
    int failures = 0, inputs = 0;
    for (int k = 1; k < argc; ++k) {
        const std::filesystem::path arg = argv[k];
        if (!std::filesystem::is_directory(arg)) { failures += Replay(arg); ++inputs; continue; }
        for (const auto& entry : std::filesystem::directory_iterator(arg)) {
            if (!entry.is_regular_file()) continue;
            failures += Replay(entry.path());
            ++inputs;
        }
    }
    if (inputs == 0) { std::fprintf(stderr, "no inputs to replay\n"); return 1; }
    std::printf("%d inputs replayed\n", inputs);
    return failures == 0 ? 0 : 1;
}
