// An arbitrary touch stream into player control, during a run and around it.
#include "FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Bytes in(data, size);
    fuzz::Session s;
    game::LaunchOptions options;
    options.seed = in.U8();
    s.game.Launch(options);
    s.game.Frame();
    // Most inputs play a run; the rest poke the menu.
    if (in.U8() % 4 != 0) {
        s.game.Manager().StartGame("Menu");
        for (int k = 0; k < 60; ++k) s.game.Frame();
    }
    int frames = 0;
    while (!in.Empty() && frames < 3000) {
        const uint8_t op = in.U8();
        if (op >= 240) {
            s.game.QueueBackKey();
        } else {
            host::Touch t;
            t.phase = static_cast<host::TouchPhase>(op % 5);
            t.fingerId = (op / 5) % 4;
            // World units: the table is a few units wide; far outside it too.
            const float scale = (op & 0x80) ? 1.0f / 8.0f : 1.0f / 256.0f;
            const host::Vec2 world{static_cast<int16_t>(in.U16()) * scale, static_cast<int16_t>(in.U16()) * scale};
            t.position = s.game.WorldToScreen(world);
            // A screen's touches carry pixels only; a script's carry the world point too.
            if (op & 0x40) t.worldPosition = world;
            s.game.QueueTouch(t);
        }
        const int run = 1 + in.U8() % 8;
        for (int k = 0; k < run; ++k) {
            s.game.Frame();
            fuzz::CheckInvariants(s.game, true);
        }
        frames += run;
    }
    return 0;
}
