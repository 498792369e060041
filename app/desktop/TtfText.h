#pragma once
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "Text.h"

namespace desktop {

// Text by SDL_ttf, kept while it is used: a string is rasterised once per size and weight and
// tinted when drawn.
class TextCache final : public TextSource {
public:
    TextCache() = default;
    ~TextCache() override;
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Finds DejaVu Sans (regular and bold) on this machine.
    bool Init(std::string& error);
    const Entry* Get(const std::string& text, int pixelSize, bool bold) override;
    Vec2 Measure(const std::string& text, int pixelSize, bool bold) override;
    void EndFrame() override;
    size_t Size() const { return entries_.size(); }
    int Rasterised() const { return rasterised_; }

private:
    using Key = std::tuple<std::string, int, bool>;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    std::map<Key, Entry> entries_;
    std::map<Key, Vec2> sizes_;  // measured lines, dropped with the pictures
    uint64_t frame_ = 0;
    int rasterised_ = 0;
    uint64_t nextId_ = 1;
};

std::string FindFont(const std::string& file);

}  // namespace desktop
