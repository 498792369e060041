/*
 * Runs a timed break as a card. Start notes the launch, the time and the feature; Card and Choose
 * work out the rest from the clock when called, so no timer runs and a result is reported only on
 * Choose.
 */
#include "host/HouseAds.h"

namespace host {

HouseAds::HouseAds(ServiceQueue& queue, const WallClock& clock, std::vector<std::string> features)
    : queue_(queue), clock_(clock), features_(std::move(features)) {}

bool HouseAds::IsReady(const std::string&) const { return !features_.empty() && !Showing(); }

void HouseAds::Start(std::function<void(AdResult)> done) {
    showing_ = true;
    launch_ = queue_.Launch();
    startMicros_ = clock_.NowUtcMicros();
    // Three features show as 0, 1, 2, 0. An empty list would divide by zero, so callers check
    // IsReady first.
    feature_ = next_++ % features_.size();
    done_ = std::move(done);
}

void HouseAds::Show(const std::string& placement, std::function<void(AdResult)> done) {
    auto report = queue_.Later(std::move(done));
    if (!IsReady(placement)) return report(AdResult::Failed);
    Start(report);
}

void HouseAds::ShowInterstitial() {
    if (IsReady("")) Start(nullptr);
}

int HouseAds::SecondsLeft() const {
    const int64_t left = kBreakMicros - (clock_.NowUtcMicros() - startMicros_);
    // Rounds up, so 4,000,001 microseconds left reads 5 and 0 appears only once the break is over.
    return left <= 0 ? 0 : static_cast<int>((left + 999'999) / 1'000'000);
}

std::optional<ServiceCard> HouseAds::Card() const {
    if (!Showing()) return std::nullopt;
    ServiceCard card;
    card.title = "from the makers of Table Rally";
    card.body = features_[feature_];
    const int left = SecondsLeft();
    if (!done_) card.note = left > 0 ? "closes in " + std::to_string(left) : "";
    else card.note = left > 0 ? "reward in " + std::to_string(left) + " \u00b7 closing now skips it" : "reward earned";
    card.choices = {left > 0 && done_ ? "skip" : "close"};
    return card;
}

void HouseAds::Choose(size_t) {
    if (!Showing()) return;
    showing_ = false;
    // Worked out at the moment of closing, not from the last card drawn.
    const AdResult result = SecondsLeft() > 0 ? AdResult::Skipped : AdResult::Finished;
    if (done_) done_(result);
    done_ = nullptr;
}

}  // namespace host
