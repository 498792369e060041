#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/Math.h"
#include "host/SceneObject.h"

namespace host {

// A value as the console prints it.
struct Value {
    enum class Kind { None, Bool, Int, Float, String, Point, List, Object };
    Kind kind = Kind::None;
    bool b = false;
    long long i = 0;
    double f = 0.0;
    std::string s;
    Vec2 p{};
    std::vector<Value> list;
    const SceneObject* object = nullptr;

    Value() = default;
    Value(bool v) : kind(Kind::Bool), b(v) {}
    Value(int v) : kind(Kind::Int), i(v) {}
    Value(long long v) : kind(Kind::Int), i(v) {}
    Value(float v) : kind(Kind::Float), f(v) {}
    Value(double v) : kind(Kind::Float), f(v) {}
    Value(std::string v) : kind(Kind::String), s(std::move(v)) {}
    Value(const char* v) : kind(Kind::String), s(v) {}
    Value(Vec2 v) : kind(Kind::Point), p(v) {}
    Value(const Color& c) : kind(Kind::String), s(c.Hex()) {}  // "#rrggbbaa"
    Value(const SceneObject* o) : kind(o ? Kind::Object : Kind::None), object(o) {}
    template <typename T>
    Value(const std::vector<T>& items) : kind(Kind::List) { for (const T& t : items) list.emplace_back(t); }
};

std::string ToJson(const Value& v);
std::string FormatFloat(double f);
// A scene object's summary, or one of its parts ("text", "active", "State", "position", "scale", "color").
std::optional<Value> ObjectPart(const SceneObject& o, const std::string& part);

// One argument of a console call.
struct Arg {
    enum class Kind { Number, Bool, String } kind = Kind::String;
    double number = 0.0;
    bool boolean = false;
    std::string text;
};

// Converts a console argument to a parameter type; an error message when it does not fit.
template <typename T> struct ArgAs;
template <> struct ArgAs<int> { static bool From(const Arg& a, int& out); };
template <> struct ArgAs<float> { static bool From(const Arg& a, float& out); };
template <> struct ArgAs<bool> { static bool From(const Arg& a, bool& out); };
template <> struct ArgAs<std::string> { static bool From(const Arg& a, std::string& out); };

// Fields and operations by "Class.name", so that any run can be driven and inspected from a script.
class Registry {
public:
    using Getter = std::function<Value()>;
    using Setter = std::function<std::string(const std::string& text)>;  // "" or what is wrong
    using Operation = std::function<Value(const std::vector<Arg>&, std::string& error)>;

    void Field(const std::string& name, Getter get, Setter set = nullptr);
    void Field(const std::string& name, int& ref);
    void Field(const std::string& name, float& ref);
    void Field(const std::string& name, float& ref, float lo, float hi);  // a write outside lo..hi is refused
    void Field(const std::string& name, bool& ref);
    void Field(const std::string& name, std::string& ref);
    void Field(const std::string& name, Vec2& ref);
    void Field(const std::string& name, Color& ref);  // "#rrggbb" or "#rrggbbaa"
    void Field(const std::string& name, SceneObject*& ref);
    template <typename T>
    void Field(const std::string& name, std::vector<T>& ref) {
        Field(name, [&ref] { return Value(ref); });
    }
    // What the game never changes after its making (keys, identifiers), read-only.
    template <typename T>
        requires(!std::is_invocable_v<const T&>)
    void Field(const std::string& name, const T& ref) {
        Field(name, [&ref] { return Value(ref); });
    }

    void Op(const std::string& name, Operation op, int arity);
    // Binds a callable with plain parameters; arguments are converted and counted.
    template <typename F>
    void Method(const std::string& name, F f) { BindMethod(name, std::function(f)); }

    bool HasField(const std::string& name) const { return fields_.count(name) != 0; }
    bool HasOp(const std::string& name) const { return ops_.count(name) != 0; }
    bool Settable(const std::string& name) const;
    int Arity(const std::string& name) const;  // -1 for no such operation
    std::optional<Value> Get(const std::string& name) const;
    std::string Set(const std::string& name, const std::string& text);
    // Value (None for void) or an error.
    Value Call(const std::string& name, const std::vector<Arg>& args, std::string& error) const;

    std::vector<std::string> FieldNames() const;
    std::vector<std::string> OpNames() const;
    std::vector<std::string> Closest(const std::string& name, bool ops, size_t count = 3) const;
    void Clear() { fields_.clear(); ops_.clear(); }

private:
    struct FieldEntry { Getter get; Setter set; };
    struct OpEntry { Operation op; int arity; };

    template <typename R, typename... P>
    void BindMethod(const std::string& name, std::function<R(P...)> f) {
        Op(name, [f](const std::vector<Arg>& args, std::string& error) -> Value {
            std::tuple<std::decay_t<P>...> params;
            bool ok = true;
            size_t index = 0;
            std::apply([&](auto&... p) {
                ((ok = ok && Convert(args[index], p, index, error), ++index), ...);
            }, params);
            if (!ok) return Value();
            if constexpr (std::is_void_v<R>) { std::apply(f, params); return Value(); }
            else return Value(std::apply(f, params));
        }, static_cast<int>(sizeof...(P)));
    }

    template <typename T>
    static bool Convert(const Arg& a, T& out, size_t index, std::string& error) {
        if (ArgAs<T>::From(a, out)) return true;
        error = "argument " + std::to_string(index + 1) + " '" + a.text + "' is not " + TypeName<T>();
        return false;
    }
    template <typename T> static const char* TypeName() {
        if constexpr (std::is_same_v<T, int>) return "an integer";
        else if constexpr (std::is_same_v<T, float>) return "a number";
        else if constexpr (std::is_same_v<T, bool>) return "true or false";
        else return "a string";
    }

    // Hashed: a launch registers some thousands of names; the lists are sorted when asked for.
    std::unordered_map<std::string, FieldEntry> fields_;
    std::unordered_map<std::string, OpEntry> ops_;
};

// One field of every row as a read-only list: rows authored as records keep the console's
// names of their columns ("challengeStrings", "powerUpSprites"). The field is a member of the
// row or of its base, or what a function of the row gives.
template <typename Row, typename Field>
Registry::Getter Column(const std::vector<Row>& rows, Field field) {
    return [&rows, field] {
        std::vector<std::decay_t<std::invoke_result_t<const Field&, const Row&>>> values;
        values.reserve(rows.size());
        for (const Row& row : rows) values.push_back(std::invoke(field, row));
        return Value(values);
    };
}

// Registers one class's console names, "Class.member", beside the class, in one style:
//     host::Registrar r(registry, "GameManager");
//     TR_FIELDS(r, gameOn, score);          // a member under its own name
//     TR_METHOD(r, StartGame);              // a member function (or static) under its own name
//     TR_ORDER(r, host_.sequencer, EndOrder);  // a timed order, started under its own name
//     r.Field("challenge1timer", slots[0].timer);  // an alias: a name that is not the member's
//     r.Field("level", get, set);           // a computed view, or a write through the owning operation
//     r.Method("Buy", [this](std::string id) {...});  // an operation whose console form differs
// Pooled items take their place in the class name (Registrar(registry, "Pop", 3): "Pop[3].x"),
// and numbered parts a prefix (r.Part("slot2"): "Class.slot2x"), so their members keep TR_FIELDS.
class Registrar {
public:
    Registrar(Registry& registry, const std::string& className) : registry_(registry), prefix_(className + ".") {}
    Registrar(Registry& registry, const std::string& className, size_t index)
        : registry_(registry), prefix_(className + "[" + std::to_string(index) + "].") {}

    // The same class, each name starting with part.
    Registrar Part(std::string_view part) const { return Registrar(registry_, prefix_ + std::string(part), Raw{}); }

    template <typename T>
    void Field(std::string_view name, T& ref) { registry_.Field(Name(name), ref); }
    void Field(std::string_view name, float& ref, float lo, float hi) { registry_.Field(Name(name), ref, lo, hi); }
    void Field(std::string_view name, Registry::Getter get, Registry::Setter set = nullptr) {
        registry_.Field(Name(name), std::move(get), std::move(set));
    }
    template <typename F>
    void Method(std::string_view name, F f) { registry_.Method(Name(name), std::move(f)); }
    void Op(std::string_view name, Registry::Operation op, int arity) { registry_.Op(Name(name), std::move(op), arity); }

    // A member function of obj, its parameters converted as Method converts them.
    template <typename C, typename R, typename... P>
    void Member(std::string_view name, C* obj, R (C::*fn)(P...)) {
        Method(name, [obj, fn](std::decay_t<P>... p) -> R { return (obj->*fn)(p...); });
    }
    template <typename C, typename R, typename... P>
    void Member(std::string_view name, C* obj, R (C::*fn)(P...) const) {
        Method(name, [obj, fn](std::decay_t<P>... p) -> R { return (obj->*fn)(p...); });
    }
    template <typename C, typename R, typename... P>
    void Member(std::string_view name, C*, R (*fn)(P...)) {
        Method(name, [fn](std::decay_t<P>... p) -> R { return fn(p...); });
    }
    // Starts the order make() returns on sequencer, under the order's name.
    template <typename S, typename F>
    void Order(std::string_view name, S& sequencer, F make) {
        Method(name, [&sequencer, make, order = std::string(name)] { sequencer.Start(order, make()); });
    }

    // Fields named by a comma-separated list, in the order of refs (TR_FIELDS writes both); a
    // qualified member ("view.text") is named by its last part.
    template <typename... T>
    void Fields(std::string_view names, T&... refs) {
        std::vector<std::string_view> split = SplitNames(names);
        size_t index = 0;
        (Field(split.at(index++), refs), ...);
    }

    static std::vector<std::string_view> SplitNames(std::string_view names);

private:
    struct Raw {};
    Registrar(Registry& registry, std::string prefix, Raw) : registry_(registry), prefix_(std::move(prefix)) {}
    std::string Name(std::string_view member) const { return prefix_ + std::string(member); }

    Registry& registry_;
    std::string prefix_;
};

#define TR_FIELD(r, member) (r).Field(#member, member)
#define TR_FIELDS(r, ...) (r).Fields(#__VA_ARGS__, __VA_ARGS__)
#define TR_METHOD(r, member) (r).Member(#member, this, &std::remove_pointer_t<decltype(this)>::member)
#define TR_ORDER(r, sequencer, member) (r).Order(#member, sequencer, [this] { return member(); })

// Parsing shared by the console and field setters.
bool ParseInt(const std::string& text, long long& out);
bool ParseFloat(const std::string& text, double& out);
bool FitsFloat(double v);  // finite, and finite still as a float
std::string ParsePoint(const std::string& text, Vec2& out);  // "" or what is wrong
std::string ParseColor(const std::string& text, Color& out);  // "#rrggbb" or "#rrggbbaa"; "" or what is wrong

}  // namespace host
