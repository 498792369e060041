#include "platform/web/PageSave.h"

namespace host::web {

void PageSave::LoadItem(const std::string& name, const std::string& text) {
    const std::string pref = WebPrefStore::kPrefix, purchase = WebPurchaseLedger::kPrefix;
    if (name.rfind(pref, 0) == 0) return prefs.LoadItem(name.substr(pref.size()), text);
    if (name.rfind(purchase, 0) == 0) return ledger.LoadItem(name.substr(purchase.size()), text);
    tally.LoadItem(name, text);  // or another part of the page's (the games server's client): left alone
}

}  // namespace host::web
