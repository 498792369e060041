/*
 * Keeps a fixed list of six short feature texts, built on the first call and handed out by
 * reference.
 */
#include "scene/content/Content.h"

namespace content {

const std::vector<std::string>& HouseAdFeatures() {
    static const std::vector<std::string> features = {
        "double-tap to dash", "a robot waits at 100 points", "the safety net saves one miss",
        "a free gift every 15 minutes", "maps raise your experience", "three challenges at a time"};
    return features;
}

}  // namespace content
