// The browser's saved state: every value comes back from the page's items as it was written,
// an unreadable item reads as unset, and a refused write is kept, reported and stored later.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/web/PageImports.h"
#include "platform/web/WebPrefStore.h"

namespace {

using host::web::FakePage;
using host::web::WebPrefStore;

struct WebStoreTest : ::testing::Test {
    void SetUp() override {
        FakePage::Items().clear();
        FakePage::Refusing() = false;
    }
    void TearDown() override { SetUp(); }
    // A new page load: a store made from what the page holds.
    static void Reload(WebPrefStore& store) {
        const std::string prefix = WebPrefStore::kPrefix;
        for (const auto& [name, text] : FakePage::Items()) {
            // Matches only at the start of the name. "tablerally/coins" loads as "coins", while
            // "tablerally-ledger/sandbox-1" lacks the slash in that place and is passed over.
            if (name.rfind(prefix, 0) == 0) store.LoadItem(name.substr(prefix.size()), text);
        }
    }
    // A missing item makes at() throw, which fails the test rather than passing as an empty text.
    static std::string Item(const std::string& key) { return FakePage::Items().at(WebPrefStore::kPrefix + key); }
};

TEST_F(WebStoreTest, EveryValueReadsBackAfterAReload) {
    WebPrefStore first;
    first.SetInt("coins", 1250);
    // The lowest int has no positive counterpart, so reading the digits first and negating them
    // afterwards would overflow.
    first.SetInt("negative", std::numeric_limits<int>::min());
    first.SetFloat("volume", 0.1f);
    // The smallest float above zero becomes 0 if its text is rounded to a few decimals. The
    // snapshots below compare it exactly.
    first.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // The value itself begins like a stored type tag, so only the first tag may be taken off when
    // it is read back.
    first.SetString("name", "s:i:\n\t€ \"quoted\"");
    first.SetString("empty", "");
    WebPrefStore second;
    Reload(second);
    EXPECT_EQ(second.Snapshot(), first.Snapshot());
    EXPECT_EQ(second.GetInt("coins"), 1250);
    EXPECT_EQ(second.GetFloat("volume"), 0.1f);
    EXPECT_EQ(second.GetString("name"), "s:i:\n\t€ \"quoted\"");
    EXPECT_TRUE(second.HasKey("empty"));
}

TEST_F(WebStoreTest, AnUnreadableItemReadsAsUnsetAndIsLeftAlone) {
    // A readable item is a type letter, a colon and a whole value in range, as "i:3" is. Among
    // these, "i:12x" has text left over, 99999999999 does not fit an int, and 4294967296 is one
    // more than 32 bits can hold.
    const struct { const char* text; } cases[] = {{""}, {"i"}, {"i:"}, {"i:12x"}, {"i:99999999999"}, {"f:-1"},
                                                  {"f:4294967296"}, {"x:1"}, {"12"}};
    for (const auto& c : cases) {
        // Replaces the whole page for each case. The sound level beside the bad item shows that
        // loading goes on past it.
        FakePage::Items() = {{"tablerally/coins", c.text}, {"tablerally/level", "i:3"}};
        WebPrefStore store;
        Reload(store);
        EXPECT_FALSE(store.HasKey("coins")) << c.text;
        EXPECT_EQ(store.GetInt("level"), 3) << c.text;
        EXPECT_EQ(Item("coins"), c.text);
    }
}

TEST_F(WebStoreTest, ARefusedWriteIsKeptReportedAndStoredWhenThePageTakesIt) {
    WebPrefStore store;
    // Lands before the page refuses, so there is an old value to find untouched later.
    store.SetInt("coins", 10);
    FakePage::Refusing() = true;
    store.SetInt("coins", 20);
    store.SetString("name", "Ann");
    EXPECT_EQ(store.GetInt("coins"), 20);  // play goes on with the new values
    // The two are the second coins value and the name; the first coins value was already stored.
    EXPECT_NE(store.UnsavedError().find("2 write(s)"), std::string::npos) << store.UnsavedError();
    EXPECT_FALSE(store.Checkpoint());
    EXPECT_EQ(Item("coins"), "i:10");
    FakePage::Refusing() = false;
    EXPECT_TRUE(store.Checkpoint());
    EXPECT_EQ(store.UnsavedError(), "");
    WebPrefStore reloaded;
    Reload(reloaded);
    EXPECT_EQ(reloaded.GetInt("coins"), 20);
    EXPECT_EQ(reloaded.GetString("name"), "Ann");
}

TEST_F(WebStoreTest, ARefusedWipeKeepsLaterWritesFromLandingOnTheOldItems) {
    WebPrefStore store;
    store.SetInt("coins", 10);
    // Not set again after the wipe, so it shows whether the wipe ever reached the page.
    store.SetInt("level", 4);
    FakePage::Refusing() = true;
    store.DeleteAll();
    FakePage::Refusing() = false;
    store.SetInt("coins", 1);  // after the wipe: must not sit beside the old level
    // The page takes writes again, yet the new coins wait behind the refused wipe. Written at
    // once, they would leave coins 1 next to level 4, a state the game never had.
    EXPECT_FALSE(store.UnsavedError().empty());
    EXPECT_TRUE(store.Checkpoint());
    WebPrefStore reloaded;
    Reload(reloaded);
    EXPECT_EQ(reloaded.GetInt("coins"), 1);
    EXPECT_FALSE(reloaded.HasKey("level"));
}

// Writes together: one write of the page; refused, they wait whole, with every write after them.
TEST_F(WebStoreTest, WritesTogetherAreOneWriteAndARefusedGroupLandsWholeLater) {
    WebPrefStore store;
    store.SetInt("coins", 10);
    const int before = FakePage::Writes();
    // The values set inside the call and the extra items go to the page together. Extra items
    // carry their full page name, while the keys get the store's prefix.
    EXPECT_TRUE(store.WriteTogether([&] { store.SetInt("coins", 510); store.SetInt("gems", 5); },
                                    {{"tablerally-ledger/sandbox-1", "marked"}}));
    EXPECT_EQ(FakePage::Writes(), before + 1);
    EXPECT_EQ(Item("coins"), "i:510");
    EXPECT_EQ(FakePage::Items().at("tablerally-ledger/sandbox-1"), "marked");

    FakePage::Refusing() = true;
    EXPECT_FALSE(store.WriteTogether([&] { store.SetInt("coins", 1010); }, {{"tablerally-ledger/sandbox-2", "marked"}}));
    FakePage::Refusing() = false;
    // The page would take this write, but it queues behind the refused group so that nothing lands
    // ahead of it.
    store.SetInt("level", 2);
    EXPECT_EQ(Item("coins"), "i:510");
    EXPECT_EQ(FakePage::Items().count("tablerally-ledger/sandbox-2"), 0u);
    EXPECT_EQ(FakePage::Items().count("tablerally/level"), 0u);
    // Coins, the mark and the level: the count covers the group's extra item as well as the later
    // write.
    EXPECT_NE(store.UnsavedError().find("3 write(s)"), std::string::npos) << store.UnsavedError();
    const int waiting = FakePage::Writes();
    EXPECT_TRUE(store.Checkpoint());
    // Everything that waited goes out as a single write, so the page cannot be left with only part
    // of it.
    EXPECT_EQ(FakePage::Writes(), waiting + 1);
    EXPECT_EQ(Item("coins"), "i:1010");
    EXPECT_EQ(Item("level"), "i:2");
    EXPECT_EQ(FakePage::Items().at("tablerally-ledger/sandbox-2"), "marked");
}

}  // namespace
