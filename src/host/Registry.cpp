/*
 * Lets a console read, write and call parts of the running game by name. Registration stores
 * closures over the caller's own variables, so a read sees the current value and a write lands
 * directly in it; those variables must outlive their entries. Text enters through the parsers,
 * which the field setters share, or as Arg values that ArgAs converts for bound operations, and
 * results leave as Value, which ToJson prints. Bad names and bad input are reported as message
 * strings. Closest ranks the registered names by edit distance from a given one.
 */
#include "host/Registry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>

#include "host/Decimal.h"

namespace host {

std::string FormatFloat(double f) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(f)) return "null";
    // Shortest text that reads back as the same float: values are floats in the game.
    char buf[32];
    const float asFloat = static_cast<float>(f);
    // A float widened to double would print its rounding tail: 0.1f becomes 0.10000000149011612.
    // When the cast back loses nothing, the float overload prints 0.1 instead; other doubles keep
    // their full precision.
    auto res = static_cast<double>(asFloat) == f ? std::to_chars(buf, buf + sizeof buf, asFloat)
                                                  : std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the length comes from res.ptr.
    return std::string(buf, res.ptr);
}

static std::string JsonString(const std::string& s) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the
    // control-character test; they pass through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) { char buf[8]; std::snprintf(buf, sizeof buf, "\\u%04x", c); out += buf; }
                else out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The position in the terms the object is laid out in: world coordinates in world space, otherwise
// the anchored position, or the local one when there is no rect.
static Vec2 ShownPosition(const SceneObject& o) {
    if (o.space == Space::World) return o.WorldPosition();
    return o.rect ? o.rect->anchoredPosition : o.localPosition;
}

// nullopt covers both an unknown part and a part whose component the object lacks. "active" takes
// the parents into account, as ObjectJson does.
std::optional<Value> ObjectPart(const SceneObject& o, const std::string& part) {
    if (part == "active") return Value(o.ActiveInHierarchy());
    if (part == "text") return o.text ? std::optional<Value>(Value(o.text->text)) : std::nullopt;
    if (part == "State") return o.animator ? std::optional<Value>(Value(o.animator->state)) : std::nullopt;
    if (part == "position") return Value(ShownPosition(o));
    if (part == "scale") return Value(o.localScale);
    if (part == "color") return Value(o.color.Hex());
    if (part == "name") return Value(o.name);
    if (part == "fill") return o.image ? std::optional<Value>(Value(o.image->fillAmount)) : std::nullopt;
    return std::nullopt;
}

static std::string ObjectJson(const SceneObject& o) {
    std::string out = "{\"name\": " + JsonString(o.name) + ", \"active\": " + (o.ActiveInHierarchy() ? "true" : "false");
    if (o.text) out += ", \"text\": " + JsonString(o.text->text);
    if (o.animator) out += ", \"State\": " + std::to_string(o.animator->state);
    out += ", \"position\": " + ToJson(Value(ShownPosition(o)));
    out += ", \"scale\": " + ToJson(Value(o.localScale));
    out += ", \"color\": " + JsonString(o.color.Hex());
    // Left out when the image has no fill mode, while ObjectPart gives the amount for any image.
    if (o.image && o.image->fill != Image::Fill::None) out += ", \"fill\": " + FormatFloat(o.image->fillAmount);
    return out + "}";
}

// Lists recurse through here, and an object goes to ObjectJson, which comes back only with points,
// so printing an object does not descend into others.
std::string ToJson(const Value& v) {
    switch (v.kind) {
        case Value::Kind::None: return "null";
        case Value::Kind::Bool: return v.b ? "true" : "false";
        case Value::Kind::Int: return std::to_string(v.i);
        case Value::Kind::Float: return FormatFloat(v.f);
        case Value::Kind::String: return JsonString(v.s);
        case Value::Kind::Point: {
            // Appended piecewise: "[" + a temporary trips a false -Wrestrict at -O3 in GCC 12.
            std::string out = "[";
            out += FormatFloat(v.p.x);
            out += ", ";
            out += FormatFloat(v.p.y);
            return out + "]";
        }
        case Value::Kind::List: {
            std::string out = "[";
            for (size_t k = 0; k < v.list.size(); ++k) out += (k ? ", " : "") + ToJson(v.list[k]);
            return out + "]";
        }
        // The pointer is not null here: Value's constructor gives a null object Kind::None, which
        // prints as null.
        case Value::Kind::Object: return ObjectJson(*v.object);
    }
    return "null";
}

// The whole text must be the number: "12x" stops at the x and is refused, as are blanks, a leading
// plus and overflow. out may already hold 12 by then, so use it only after true.
bool ParseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, out);
    return res.ec == std::errc() && res.ptr == end && !text.empty();
}

bool ParseFloat(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    // from_chars does not accept a leading plus.
    if (*begin == '+') ++begin;
    const char* end = text.data() + text.size();
#ifdef __wasi__  // wasm's libc++ has no floating-point from_chars
    double value = 0.0;
    if (!ReadDecimal(std::string_view(begin, static_cast<size_t>(end - begin)), value)) return false;
    out = value;
    return true;
#else
    auto res = std::from_chars(begin, end, out);
    // from_chars also reads "inf" and "nan", which the finite test refuses.
    return res.ec == std::errc() && res.ptr == end && std::isfinite(out);
#endif
}

// NaN fails the comparison too, so one test covers NaN, infinity and doubles too large for a
// float.
bool FitsFloat(double v) { return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()); }

// Whole numbers only: 3.0 passes, 2.5 does not. NaN differs from its own floor and infinity
// exceeds the limit, so neither reaches the cast, which would be undefined for them.
bool ArgAs<int>::From(const Arg& a, int& out) {
    if (a.kind != Arg::Kind::Number || a.number != std::floor(a.number) ||
        std::fabs(a.number) > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(a.number);
    return true;
}
bool ArgAs<float>::From(const Arg& a, float& out) {
    if (a.kind != Arg::Kind::Number || !FitsFloat(a.number)) return false;
    out = static_cast<float>(a.number);
    return true;
}
bool ArgAs<bool>::From(const Arg& a, bool& out) {
    if (a.kind != Arg::Kind::Bool) return false;
    out = a.boolean;
    return true;
}
bool ArgAs<std::string>::From(const Arg& a, std::string& out) {
    out = a.text;  // a bare number or word is a string too
    return true;
}

// The overloads below all end here. Registering a name again replaces its entry.
void Registry::Field(const std::string& name, Getter get, Setter set) { fields_[name] = {std::move(get), std::move(set)}; }

void Registry::Field(const std::string& name, int& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) -> std::string {
        long long v;
        // Parsed as long long first, so a value just past int's range is refused rather than
        // wrapped.
        if (!ParseInt(t, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "'" + t + "' is not an integer";
        ref = static_cast<int>(v);
        return "";
    });
}
void Registry::Field(const std::string& name, float& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) -> std::string {
        double v;
        if (!ParseFloat(t, v)) return "'" + t + "' is not a number";
        if (!FitsFloat(v)) return "'" + t + "' is out of range (a float holds at most 3.4e38)";
        // Written only after both checks, so a refused text leaves the field as it was.
        ref = static_cast<float>(v);
        return "";
    });
}
void Registry::Field(const std::string& name, float& ref, float lo, float hi) {
    Field(name, [&ref] { return Value(ref); }, [&ref, lo, hi](const std::string& t) -> std::string {
        double v;
        if (!ParseFloat(t, v)) return "'" + t + "' is not a number";
        // The bounds are floats, so a value between them also fits the cast below.
        if (!(v >= lo && v <= hi)) return "'" + t + "' is outside " + FormatFloat(lo) + " to " + FormatFloat(hi);
        ref = static_cast<float>(v);
        return "";
    });
}
void Registry::Field(const std::string& name, bool& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) -> std::string {
        if (t == "true") ref = true;
        else if (t == "false") ref = false;
        else return "'" + t + "' is not true or false";
        return "";
    });
}
void Registry::Field(const std::string& name, std::string& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) -> std::string {
        std::string v = t;
        // Drops one pair of enclosing quotes, so "a b" stores a b; a lone quote is too short to
        // match and stays. Escapes inside are not decoded.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        ref = v;
        return "";
    });
}
std::string ParsePoint(const std::string& text, Vec2& out) {
    // "x y", "x,y" or "[x, y]"
    std::string s = text;
    // Turning the punctuation into blanks lets one reader take all three spellings: "[1, 2]"
    // splits into 1 and 2.
    for (char& c : s) if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream in(s);
    std::string xs, ys, extra;
    double x, y;
    // A third word refuses the text, and out is set only once both numbers have passed.
    if (!(in >> xs >> ys) || (in >> extra) || !ParseFloat(xs, x) || !ParseFloat(ys, y) || !FitsFloat(x) || !FitsFloat(y))
        return "'" + text + "' is not a point (X Y)";
    out = {static_cast<float>(x), static_cast<float>(y)};
    return "";
}

std::string ParseColor(const std::string& text, Color& out) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex = hex.substr(1);
    // Checked before the conversion, since stoi throws on text with no digits and would stop
    // quietly at a bad second one.
    const bool digits = std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if ((hex.size() != 6 && hex.size() != 8) || !digits) return "'" + text + "' is not a colour (#rrggbb or #rrggbbaa)";
    // Two hex digits to 0..1: "#ff8000" gives 1, 128/255 (about 0.502) and 0, with alpha 1 because
    // no fourth pair is given.
    auto byte = [&](size_t at) { return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f; };
    out = {byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f};
    return "";
}

void Registry::Field(const std::string& name, Vec2& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) { return ParsePoint(t, ref); });
}
void Registry::Field(const std::string& name, Color& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) { return ParseColor(t, ref); });
}
// No setter is passed, so Set refuses the name. The pointer is read at each get, so a field
// pointed at another object shows the new one.
void Registry::Field(const std::string& name, SceneObject*& ref) {
    Field(name, [&ref] { return Value(static_cast<const SceneObject*>(ref)); });
}

void Registry::Op(const std::string& name, Operation op, int arity) { ops_[name] = {std::move(op), arity}; }

// nullopt means no such field; a known field holding a null object gives a Value of kind None
// instead.
std::optional<Value> Registry::Get(const std::string& name) const {
    auto it = fields_.find(name);
    if (it == fields_.end()) return std::nullopt;
    return it->second.get();
}

std::string Registry::Set(const std::string& name, const std::string& text) {
    auto it = fields_.find(name);
    if (it == fields_.end()) return "unknown field " + name;
    if (!it->second.set) return name + " cannot be set";
    return it->second.set(text);
}

// An unknown name, a wrong count and a successful void call all return None, so the caller tells
// them apart by error, which is not cleared here.
Value Registry::Call(const std::string& name, const std::vector<Arg>& args, std::string& error) const {
    auto it = ops_.find(name);
    if (it == ops_.end()) { error = "unknown operation " + name; return Value(); }
    // Must come before the call: bound operations index args by parameter position without
    // checking its size.
    if (static_cast<int>(args.size()) != it->second.arity) {
        error = name + " takes " + std::to_string(it->second.arity) + " argument(s), got " + std::to_string(args.size());
        return Value();
    }
    return it->second.op(args, error);
}

std::vector<std::string> Registry::FieldNames() const {
    std::vector<std::string> names;
    names.reserve(fields_.size());
    for (const auto& [k, v] : fields_) names.push_back(k);
    // The hash table's order is not stable, so the names are sorted for a repeatable list.
    std::sort(names.begin(), names.end());
    return names;
}

bool Registry::Settable(const std::string& name) const {
    const auto it = fields_.find(name);
    return it != fields_.end() && it->second.set != nullptr;
}

// -1 keeps a missing operation apart from one that takes no arguments.
int Registry::Arity(const std::string& name) const {
    const auto it = ops_.find(name);
    return it == ops_.end() ? -1 : it->second.arity;
}

std::vector<std::string> Registry::OpNames() const {
    std::vector<std::string> names;
    names.reserve(ops_.size());
    for (const auto& [k, v] : ops_) names.push_back(k);
    std::sort(names.begin(), names.end());
    return names;
}

// tolower is undefined for negative values, hence the inner cast; the unsigned result also serves
// as an index into the 256-entry table below.
static unsigned char Lower(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

// 128 bits in two words: the core builds for targets without a native 128-bit integer.
struct Bits128 {
    uint64_t lo = 0, hi = 0;
    static Bits128 Bit(size_t i) { return i < 64 ? Bits128{uint64_t(1) << i, 0} : Bits128{0, uint64_t(1) << (i - 64)}; }
    static Bits128 All() { return {~uint64_t(0), ~uint64_t(0)}; }
    friend Bits128 operator|(Bits128 a, Bits128 b) { return {a.lo | b.lo, a.hi | b.hi}; }
    friend Bits128 operator&(Bits128 a, Bits128 b) { return {a.lo & b.lo, a.hi & b.hi}; }
    friend Bits128 operator^(Bits128 a, Bits128 b) { return {a.lo ^ b.lo, a.hi ^ b.hi}; }
    friend Bits128 operator~(Bits128 a) { return {~a.lo, ~a.hi}; }
    friend Bits128 operator+(Bits128 a, Bits128 b) {
        const uint64_t lo = a.lo + b.lo;
        // An unsigned sum that wrapped is smaller than either operand: all ones plus 1 gives lo 0,
        // so 1 is carried into hi.
        return {lo, a.hi + b.hi + (lo < a.lo ? 1 : 0)};
    }
    // The top bit of lo moves into hi, and bit 0 comes in as zero.
    Bits128 ShiftedUp() const { return {lo << 1, (hi << 1) | (lo >> 63)}; }
    bool Any() const { return (lo | hi) != 0; }
};

// The case-blind edit distance from one query to many names, a column of the distance table a
// step: each bit of the query's length holds whether the table rises or falls there, so a name
// costs its length in word operations, not the product of the lengths (Myers, Hyyro).
class EditDistances {
public:
    static constexpr size_t kMostQuery = 128;
    // Builds, for each character, a mask of the positions where the query holds it: "aba" sets
    // bits 0 and 2 for a and bit 1 for b. Characters past kMostQuery are ignored.
    explicit EditDistances(const std::string& query) : length_(std::min(query.size(), kMostQuery)) {
        for (size_t i = 0; i < length_; ++i) {
            Bits128& eq = equal_[Lower(query[i])];
            eq = eq | Bits128::Bit(i);
        }
    }
    // Tracks only the bottom cell of the column, which starts at the query's length (its distance
    // to an empty name) and moves by at most one per character. For query "ab" and name "ab" it
    // goes 2, 1, 0.
    size_t To(const std::string& name) const {
        // An empty query has no last row to watch; reaching the name takes one insertion per
        // character.
        if (length_ == 0) return name.size();
        const Bits128 last = Bits128::Bit(length_ - 1);
        // Before the first character, each row is one more than the row above it, so all steps
        // rise.
        Bits128 up = Bits128::All(), down;  // the vertical steps of the current column
        size_t distance = length_;
        for (char c : name) {
            const Bits128 eq = equal_[Lower(c)];
            const Bits128 xv = eq | down;
            // The addition's carry spreads a match along a run of rising steps in one operation.
            // Carries and shifts only move upward, so bits beyond the query's length cannot
            // disturb the last row.
            const Bits128 xh = (((eq & up) + up) ^ up) | eq;
            Bits128 hUp = down | ~(xh | up);
            Bits128 hDown = up & xh;
            // Read before the shifts below, while the bit still belongs to the last row.
            if ((hUp & last).Any()) ++distance;
            else if ((hDown & last).Any()) --distance;
            // Without this bit, characters at the start of the name could be skipped at no cost,
            // as in a substring search.
            hUp = hUp.ShiftedUp() | Bits128::Bit(0);  // the first row rises by one a column
            hDown = hDown.ShiftedUp();
            up = hDown | ~(xv | hUp);
            down = hUp & xv;
        }
        return distance;
    }

private:
    size_t length_;
    Bits128 equal_[256] = {};
};

// Keeps a sorted list of at most count entries instead of sorting the whole table. count must be
// at least 1, because a full list is read at its back.
template <typename Map>
static std::vector<std::string> ClosestKeys(const Map& entries, const EditDistances& distances, size_t count) {
    // The best so far, by distance then name, whatever order the table keeps.
    std::vector<std::pair<size_t, std::string>> best;
    for (const auto& [n, entry] : entries) {
        std::pair<size_t, std::string> scored{distances.To(n), n};
        // Pairs compare by distance, then name, so equal distances come out alphabetically.
        if (best.size() == count && !(scored < best.back())) continue;
        best.insert(std::upper_bound(best.begin(), best.end(), scored), std::move(scored));
        // With count 3 and distances 4, 1, 3, 2, the last goes in between 1 and 3, and the 4 falls
        // off.
        if (best.size() > count) best.pop_back();
    }
    std::vector<std::string> out;
    for (auto& [d, n] : best) out.push_back(std::move(n));
    return out;
}

std::vector<std::string> Registry::Closest(const std::string& name, bool ops, size_t count) const {
    // A long query is compared by its start only, which still finds what a typo meant.
    constexpr size_t kLongestCompared = 96;
    // Otherwise EditDistances would silently cut the query shorter than the limit set here.
    static_assert(kLongestCompared <= EditDistances::kMostQuery);
    // ClosestKeys needs room for at least one entry.
    if (count == 0) return {};
    // Only the query is cut; names are compared at full length. The masks are built once and
    // reused for each name.
    const EditDistances distances(name.substr(0, kLongestCompared));
    return ops ? ClosestKeys(ops_, distances, count) : ClosestKeys(fields_, distances, count);
}

// Splits at each comma and keeps the order, since Fields pairs names with references by position.
// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Registrar::SplitNames(std::string_view names) {
    std::vector<std::string_view> out;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.remove_suffix(1);
        // A member of a part ("slot.timer", "view->text") is named by the member alone.
        const size_t qualifier = name.find_last_of(".>");
        // For "view->text" the last match is the > at index 5, so six characters go and "text"
        // remains.
        if (qualifier != std::string_view::npos) name.remove_prefix(qualifier + 1);
        out.push_back(name);
        // Needed to end the loop: npos + 1 wraps to 0, which would remove nothing and read the
        // last name again.
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace host
