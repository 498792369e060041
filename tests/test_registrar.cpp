// The registrar: one class's console names from its members' own names.
#include <gtest/gtest.h>

#include <string>

#include "host/Registry.h"

namespace {

struct Panel {
    int count = 3;
    float speed = 1.5f;
    std::string label = "x";
    int calls = 0;

    int Add(int a, int b) { ++calls; return a + b; }
    bool Empty() const { return label.empty(); }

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

}  // namespace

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
    host::Arg word;
    word.text = "two";
    r.Call("Panel.Add", {word, Number(1)}, error);
    EXPECT_NE(error.find("argument 1"), std::string::npos) << error;
    EXPECT_EQ(p.calls, 1);
}

TEST(Registrar, SplitsAListWrittenOverSeveralLines) {
    EXPECT_EQ(host::Registrar::SplitNames("a, bb,c ,  d"), (std::vector<std::string_view>{"a", "bb", "c", "d"}));
    EXPECT_EQ(host::Registrar::SplitNames("one"), (std::vector<std::string_view>{"one"}));
    EXPECT_TRUE(host::Registrar::SplitNames("").empty());
}
