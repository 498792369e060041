// The page's home-screen icons, the game's own icon at the sizes a web app manifest asks for:
//   tablerally_bake_icons OUTDIR SIZE...   (OUTDIR/icon-SIZE.png)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "desktop/Icon.h"

int main(int argc, char** argv) {
    if (argc < 3) { std::fprintf(stderr, "usage: tablerally_bake_icons OUTDIR SIZE...\n"); return 2; }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 2048) { std::fprintf(stderr, "bake_icons: bad size '%s'\n", argv[i]); return 2; }
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        std::string error;
        if (!host::WritePng(path, desktop::DrawIcon(size), error)) {
            std::fprintf(stderr, "bake_icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
