/*
 * Keeps the purchases in memory in the order bought and writes each to the page's storage as one
 * line of text. Loading rebuilds the list and finds the highest number used, from which Record
 * numbers the next purchase. Deliver runs the game's own writes and the delivered mark through the
 * prefs store as one group, so the two cannot be stored apart.
 */
#include "platform/web/WebPurchaseLedger.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace host::web {
namespace {

constexpr const char* kIdStart = "sandbox-";

// The whole text has to be a number: "" and "12a" fail. from_chars accepts a minus sign, so
// negatives are turned away by the last test.
bool Number(const std::string& text, long long& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto res = std::from_chars(first, last, out);
    return first != last && res.ec == std::errc() && res.ptr == last && out >= 0;
}

}  // namespace

std::string WebPurchaseLedger::Encode(const Entry& entry) {
    // An undelivered consumable "gems" bought at time 5 becomes "c:0:5:gems". The product goes
    // last, so colons in its name do no harm.
    std::string text(entry.kind == ProductKind::NonConsumable ? "p:" : "c:");
    text += entry.delivered ? "1:" : "0:";
    text += std::to_string(entry.event.utcMicros);
    text += ':';
    return text + entry.event.productId;
}

bool WebPurchaseLedger::Decode(const std::string& id, const std::string& text, Entry& out) {
    // Six characters are the four of the flags, at least one digit and a colon; an empty product
    // is refused further down.
    if (text.size() < 6 || (text[0] != 'c' && text[0] != 'p') || text[1] != ':' || (text[2] != '0' && text[2] != '1') ||
        text[3] != ':') {
        return false;
    }
    const size_t colon = text.find(':', 4);
    long long utc = 0;
    if (colon == std::string::npos || colon + 1 == text.size() || !Number(text.substr(4, colon - 4), utc)) return false;
    out.kind = text[0] == 'p' ? ProductKind::NonConsumable : ProductKind::Consumable;
    out.delivered = text[2] == '1';
    out.event = {id, text.substr(colon + 1), utc};
    return true;
}

void WebPurchaseLedger::LoadItem(const std::string& id, const std::string& text) {
    Stored s;
    const bool named = id.rfind(kIdStart, 0) == 0 && Number(id.substr(std::string(kIdStart).size()), s.seq);
    // Done before the text is decoded, so an unreadable "sandbox-7" still holds its number: the
    // next purchase is 8 and does not overwrite it.
    if (named) lastSeq_ = std::max(lastSeq_, s.seq);
    if (!named || !Decode(id, text, s.entry)) {
        std::fprintf(stderr, "tablerally: the stored purchase '%s' is unreadable; it is left as it is\n", id.c_str());
        return;
    }
    // Items may arrive in any order, and as text "sandbox-10" sorts before "sandbox-2", so the
    // place is found by number.
    const auto at = std::lower_bound(stored_.begin(), stored_.end(), s.seq,
                                     [](const Stored& a, long long seq) { return a.seq < seq; });
    if (at != stored_.end() && at->seq == s.seq) return;  // "sandbox-01" beside "sandbox-1": the first stays
    stored_.insert(at, std::move(s));
}

bool WebPurchaseLedger::Record(const std::string& productId, ProductKind kind, int64_t utcMicros, PurchaseEvent& out,
                               std::string& error) {
    Stored s;
    s.seq = lastSeq_ + 1;
    s.entry.kind = kind;
    s.entry.event = {kIdStart + std::to_string(s.seq), productId, utcMicros};
    // The storage comes first: when it refuses, the list, the last number and out are unchanged,
    // and the next attempt uses the same number.
    if (!PagePut(kPrefix + s.entry.event.transactionId, Encode(s.entry))) {
        error = "tablerally: the purchase could not be recorded: the browser's storage refused it";
        return false;
    }
    out = s.entry.event;
    lastSeq_ = s.seq;
    // The new number is the highest so far, so adding at the end keeps the list sorted.
    stored_.push_back(std::move(s));
    return true;
}

bool WebPurchaseLedger::Deliver(const std::string& transactionId, const std::function<void()>& deliver) {
    const auto it = std::find_if(stored_.begin(), stored_.end(),
                                 [&](const Stored& s) { return s.entry.event.transactionId == transactionId; });
    // An id not in the list has no item to mark; the game's writes still run, each stored on its
    // own.
    if (it == stored_.end()) {
        deliver();
        return true;
    }
    Entry marked = it->entry;
    marked.delivered = true;
    // Marked here either way: a group the storage refused is still one, kept and retried whole.
    it->entry.delivered = true;
    // One commit for both: after a kill there is neither a delivery without its mark, which would
    // be given twice, nor a mark without its delivery. False means the group is waiting in the
    // prefs store for a checkpoint.
    return prefs_.WriteTogether(deliver, {{kPrefix + transactionId, Encode(marked)}});
}

std::vector<PurchaseLedger::Entry> WebPurchaseLedger::All() const {
    std::vector<Entry> entries;
    for (const Stored& s : stored_) entries.push_back(s.entry);
    return entries;
}

}  // namespace host::web
