// tablerally-icons DIR: the game's icon at the sizes a desktop asks for, as
// DIR/SIZExSIZE/apps/tablerally.png (the hicolor theme's layout), drawn by the game's painter.
#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop/Icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tablerally-icons DIR\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        if (ec || !host::WritePng((dir / "tablerally.png").string(), desktop::DrawIcon(size), error)) {
            std::fprintf(stderr, "tablerally-icons: %s: %s\n", dir.c_str(), ec ? ec.message().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
