#pragma once
#include <string>
#include <vector>

#include "host/Services.h"
#include "host/WallClock.h"

namespace host {

// Ads where there is no ad network: a break of the game's own news on a card, with a countdown
// and a close control. Closing it before the countdown ends reports Skipped, after it Finished.
// One break at a time; the interstitial is the same break with nothing to report.
class HouseAds final : public Ads, public ServicePrompt {
public:
    static constexpr int64_t kBreakMicros = 5'000'000;

    // `features`: one line each, shown in turn; with none, no break is ever ready.
    HouseAds(ServiceQueue& queue, const WallClock& clock, std::vector<std::string> features);

    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, std::function<void(AdResult)> done) override;
    void ShowInterstitial() override;

    std::optional<ServiceCard> Card() const override;
    void Choose(size_t index) override;

private:
    // A break of an ended launch is gone with it.
    bool Showing() const { return showing_ && launch_ == queue_.Launch(); }
    void Start(std::function<void(AdResult)> done);
    int SecondsLeft() const;

    ServiceQueue& queue_;
    const WallClock& clock_;
    const std::vector<std::string> features_;
    size_t next_ = 0;
    bool showing_ = false;
    uint64_t launch_ = 0;
    int64_t startMicros_ = 0;
    size_t feature_ = 0;
    std::function<void(AdResult)> done_;  // empty for an interstitial
};

}  // namespace host
