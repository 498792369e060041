// The registrar: one class's console names from its members' own names.
#include <gtest/gtest.h>

#include <string>

#include "host/Registry.h"

namespace {

struct Panel {
    int count = 3;
    float speed = 1.5f;
    std::string label = "x";
    // Counts the times Add really ran, so a test can tell a refused call from one that returned.
    // It is not handed to the registry, so it is missing from the expected field names.
    int calls = 0;

    int Add(int a, int b) { ++calls; return a + b; }
    bool Empty() const { return label.empty(); }

    // Binds the registry's entries to this object's own members: Set writes them and Call runs its
    // methods, so the Panel must outlive the registry's use of it.
    void Register(host::Registry& registry) {
        host::Registrar r(registry, "Panel");
        TR_FIELDS(r, count,
                  speed, label);  // a list may run over lines
        TR_METHOD(r, Add);
        TR_METHOD(r, Empty);
    }
};

host::Arg Number(double n) {
    host::Arg a;
    a.kind = host::Arg::Kind::Number;
    a.number = n;
    a.text = std::to_string(n);
    return a;
}

// A record of a numbered part, a pooled item, a colour, a constant, a static and a timed order.
struct Slot {
    float timer = 0.0f;
    std::string label;
};

struct FakeSequencer {
    std::vector<std::string> started;
    void Start(const std::string& name, int order) { started.push_back(name + ":" + std::to_string(order)); }
};

struct Board {
    Slot slots[2];
    float ease = 1.0f;
    host::Color tint = host::Color::Rgb(0x102030);
    static inline const std::string kId = "board-1";
    FakeSequencer sequencer;

    static int Twice(int n) { return 2 * n; }
    int CloseOrder() { return 7; }

    void Register(host::Registry& registry) {
        host::Registrar r(registry, "Board");
        TR_FIELDS(r, tint, kId);
        // The explicit form carries bounds, and both ends belong to the range: the test sets 0 and
        // 1 and has -0.01 and 1.5 refused.
        r.Field("ease", ease, 0.0f, 1.0f);
        TR_METHOD(r, Twice);
        TR_ORDER(r, sequencer, CloseOrder);
        for (int k = 0; k < 2; ++k) {
            // Part numbers count from one and join the field name without a dot, so slots[0].timer
            // becomes Board.slot1timer; what stands before the last dot of the member expression
            // is dropped.
            host::Registrar slot = r.Part("slot" + std::to_string(k + 1));
            TR_FIELDS(slot, slots[k].timer);
            // Items keep the zero-based index in brackets and lose the Board prefix, so
            // slots[0].label becomes Slot[0].label.
            host::Registrar item(registry, "Slot", static_cast<size_t>(k));
            TR_FIELDS(item, slots[k].label);
        }
    }
};

}  // namespace

TEST(Registrar, NamesPartsItemsAndOrdersAndKeepsConstantsReadOnly) {
    Board b;
    host::Registry r;
    b.Register(r);
    // The names come back sorted, not in order of registration: ease is registered after tint and
    // kId but stands first.
    EXPECT_EQ(r.FieldNames(), (std::vector<std::string>{"Board.ease", "Board.kId", "Board.slot1timer", "Board.slot2timer",
                                                        "Board.tint", "Slot[0].label", "Slot[1].label"}));
    EXPECT_EQ(r.OpNames(), (std::vector<std::string>{"Board.CloseOrder", "Board.Twice"}));

    // Set answers with an empty string when it took the value and with a reason otherwise. The
    // second slot changes and the first stays, so each entry is bound to its own element of the
    // loop.
    EXPECT_EQ(r.Set("Board.slot2timer", "4.5"), "");
    EXPECT_FLOAT_EQ(b.slots[1].timer, 4.5f);
    EXPECT_FLOAT_EQ(b.slots[0].timer, 0.0f);
    EXPECT_EQ(r.Set("Slot[0].label", "first"), "");
    EXPECT_EQ(b.slots[0].label, "first");

    EXPECT_EQ(r.Get("Board.tint")->s, "#102030ff");
    EXPECT_EQ(r.Set("Board.tint", "#ff0000"), "");
    EXPECT_EQ(b.tint, host::Color::Rgb(0xff0000));
    EXPECT_NE(r.Set("Board.tint", "red"), "");
    EXPECT_EQ(b.tint, host::Color::Rgb(0xff0000)) << "a bad colour changes nothing";

    // A bounded number takes its ends and refuses anything past them.
    for (const char* ok : {"0", "1", "0.25"}) EXPECT_EQ(r.Set("Board.ease", ok), "") << ok;
    for (const char* bad : {"-0.01", "1.5", "-1e30", "inf", "nan", "half"}) {
        EXPECT_NE(r.Set("Board.ease", bad), "") << bad;
        // 0.25 is the last value the accepted list set, so that list's order matters here.
        EXPECT_FLOAT_EQ(b.ease, 0.25f) << bad;
    }

    EXPECT_EQ(r.Get("Board.kId")->s, "board-1");
    EXPECT_FALSE(r.Settable("Board.kId"));
    EXPECT_NE(r.Set("Board.kId", "other"), "");
    EXPECT_TRUE(r.Settable("Board.slot1timer"));

    std::string error;
    EXPECT_EQ(r.Call("Board.Twice", {Number(21)}, error).i, 42);
    EXPECT_EQ(r.Arity("Board.Twice"), 1);
    EXPECT_EQ(r.Arity("Board.Nothing"), -1);
    r.Call("Board.CloseOrder", {}, error);
    r.Call("Board.CloseOrder", {}, error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(b.sequencer.started, (std::vector<std::string>{"CloseOrder:7", "CloseOrder:7"}));
}

TEST(Registrar, NamesEachFieldAndMethodUnderItsClass) {
    Panel p;
    host::Registry r;
    p.Register(r);
    EXPECT_EQ(r.FieldNames(), (std::vector<std::string>{"Panel.count", "Panel.label", "Panel.speed"}));
    EXPECT_EQ(r.OpNames(), (std::vector<std::string>{"Panel.Add", "Panel.Empty"}));
    EXPECT_EQ(r.Set("Panel.speed", "2.5"), "");
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_NE(r.Set("Panel.count", "many"), "");
    EXPECT_EQ(p.count, 3);

    std::string error;
    EXPECT_EQ(r.Call("Panel.Add", {Number(2), Number(40)}, error).i, 42);
    EXPECT_EQ(error, "");
    EXPECT_EQ(r.Call("Panel.Empty", {}, error).b, false);
    // Just the text is set, so the kind keeps its default; "two" is no int, and the error counts
    // arguments from one.
    host::Arg word;
    word.text = "two";
    r.Call("Panel.Add", {word, Number(1)}, error);
    EXPECT_NE(error.find("argument 1"), std::string::npos) << error;
    // Still one, from the 2 + 40 call: the bad argument stopped the second call before Add was
    // entered.
    EXPECT_EQ(p.calls, 1);
}

TEST(Registrar, SplitsAListWrittenOverSeveralLines) {
    EXPECT_EQ(host::Registrar::SplitNames("a, bb,c ,  d"), (std::vector<std::string_view>{"a", "bb", "c", "d"}));
    EXPECT_EQ(host::Registrar::SplitNames("one"), (std::vector<std::string_view>{"one"}));
    // Each name is what follows the last dot or arrow, so s->view.text gives text, and line breaks
    // are trimmed like spaces.
    EXPECT_EQ(host::Registrar::SplitNames("slot.timer, s->view.text,\n  plain"),
              (std::vector<std::string_view>{"timer", "text", "plain"}));
    EXPECT_TRUE(host::Registrar::SplitNames("").empty());
}
