// Still fills kept as runs along their rows. A rectangle redrawn under a veil or a panel draws every
// fill over it again, most of them unchanged; walking a panel's edges for a strip a few tiles wide
// cost ten times blending its pixels. Each run holds what the rasteriser decided for it (the
// colour of its row, its alpha or a solid set), so putting it back gives the same pixels. The
// backdrop's shaded rows are kept the same way: their colours are worked out once.
#include <algorithm>

#include "Painter.h"

namespace desktop {

// Draws `clipped` (a still fill, cut to a rectangle) from the runs of `whole`, the fill as
// recorded, keeping them first if they are not kept yet.
void Painter::ExecuteKept(const Command& whole, const Command& clipped, uint64_t hash) {
    auto it = std::find_if(kept_.begin(), kept_.end(), [hash](const KeptRuns& k) { return k.hash == hash; });
    if (it == kept_.end()) {
        if (kept_.size() >= kKeptDraws || keptRuns_ >= kKeptRuns) {
            Execute(clipped);
            return;
        }
        kept_.emplace_back();
        KeptRuns& k = kept_.back();
        k.hash = hash;
        k.y0 = whole.bounds[1];
        keeping_ = &k;
        Execute(whole);
        keeping_ = nullptr;
        // Rows to the end of the bounds, each closed by the next one's first run.
        k.rows.resize(static_cast<size_t>(std::max(whole.bounds[3] - k.y0, 0)) + 1, static_cast<uint32_t>(k.runs.size()));
        keptRuns_ += k.runs.size();
        it = kept_.end() - 1;
    }
    it->used = frame_;
    PutRuns(*it, clipped.clip);
    ++runsReused_;
}

// Called by Composite (and a backdrop's rows), row after row, while a draw is being kept.
void Painter::KeepRun(int y, int x0, int x1, uint32_t rgb, uint32_t alpha) {
    KeptRuns& k = *keeping_;
    // The rows up to this one start here (rows without a run have none).
    while (k.y0 + static_cast<int>(k.rows.size()) <= y) k.rows.push_back(static_cast<uint32_t>(k.runs.size()));
    k.runs.push_back({x0, x1, rgb, alpha});
}

// Fills not put back lately are let go: what changed or left the screen.
void Painter::LetKeptGo() {
    const auto stale = [this](const KeptRuns& k) { return frame_ - k.used > kKeptFrames; };
    if (std::none_of(kept_.begin(), kept_.end(), stale)) return;
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), stale), kept_.end());
    keptRuns_ = 0;
    for (const KeptRuns& k : kept_) keptRuns_ += k.runs.size();
}

}  // namespace desktop
