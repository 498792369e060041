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
    if (!std::isfinite(f)) return "null";
    // Shortest text that reads back as the same float: values are floats in the game.
    char buf[32];
    const float asFloat = static_cast<float>(f);
    auto res = static_cast<double>(asFloat) == f ? std::to_chars(buf, buf + sizeof buf, asFloat)
                                                  : std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

static std::string JsonString(const std::string& s) {
    std::string out = "\"";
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

static Vec2 ShownPosition(const SceneObject& o) {
    if (o.space == Space::World) return o.WorldPosition();
    return o.rect ? o.rect->anchoredPosition : o.localPosition;
}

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
    if (o.image && o.image->fill != Image::Fill::None) out += ", \"fill\": " + FormatFloat(o.image->fillAmount);
    return out + "}";
}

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
        case Value::Kind::Object: return ObjectJson(*v.object);
    }
    return "null";
}

bool ParseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto res = std::from_chars(text.data(), end, out);
    return res.ec == std::errc() && res.ptr == end && !text.empty();
}

bool ParseFloat(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
    const char* end = text.data() + text.size();
#ifdef __wasi__  // wasm's libc++ has no floating-point from_chars
    double value = 0.0;
    if (!ReadDecimal(std::string_view(begin, static_cast<size_t>(end - begin)), value)) return false;
    out = value;
    return true;
#else
    auto res = std::from_chars(begin, end, out);
    return res.ec == std::errc() && res.ptr == end && std::isfinite(out);
#endif
}

bool FitsFloat(double v) { return std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()); }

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

void Registry::Field(const std::string& name, Getter get, Setter set) { fields_[name] = {std::move(get), std::move(set)}; }

void Registry::Field(const std::string& name, int& ref) {
    Field(name, [&ref] { return Value(ref); }, [&ref](const std::string& t) -> std::string {
        long long v;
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
        ref = static_cast<float>(v);
        return "";
    });
}
void Registry::Field(const std::string& name, float& ref, float lo, float hi) {
    Field(name, [&ref] { return Value(ref); }, [&ref, lo, hi](const std::string& t) -> std::string {
        double v;
        if (!ParseFloat(t, v)) return "'" + t + "' is not a number";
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
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        ref = v;
        return "";
    });
}
std::string ParsePoint(const std::string& text, Vec2& out) {
    // "x y", "x,y" or "[x, y]"
    std::string s = text;
    for (char& c : s) if (c == '[' || c == ']' || c == ',') c = ' ';
    std::istringstream in(s);
    std::string xs, ys, extra;
    double x, y;
    if (!(in >> xs >> ys) || (in >> extra) || !ParseFloat(xs, x) || !ParseFloat(ys, y) || !FitsFloat(x) || !FitsFloat(y))
        return "'" + text + "' is not a point (X Y)";
    out = {static_cast<float>(x), static_cast<float>(y)};
    return "";
}

std::string ParseColor(const std::string& text, Color& out) {
    std::string hex = text;
    if (!hex.empty() && hex[0] == '#') hex = hex.substr(1);
    const bool digits = std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if ((hex.size() != 6 && hex.size() != 8) || !digits) return "'" + text + "' is not a colour (#rrggbb or #rrggbbaa)";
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
void Registry::Field(const std::string& name, SceneObject*& ref) {
    Field(name, [&ref] { return Value(static_cast<const SceneObject*>(ref)); });
}

void Registry::Op(const std::string& name, Operation op, int arity) { ops_[name] = {std::move(op), arity}; }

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

Value Registry::Call(const std::string& name, const std::vector<Arg>& args, std::string& error) const {
    auto it = ops_.find(name);
    if (it == ops_.end()) { error = "unknown operation " + name; return Value(); }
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
    std::sort(names.begin(), names.end());
    return names;
}

bool Registry::Settable(const std::string& name) const {
    const auto it = fields_.find(name);
    return it != fields_.end() && it->second.set != nullptr;
}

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

static char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The case-blind edit distance of a and b, or any number above `most` once it must exceed it:
// a row's least cell never falls in the rows below, so the rest of the table need not be made.
static size_t EditDistanceUpTo(const std::string& a, const std::string& b, size_t most, std::vector<size_t>& row) {
    const size_t longer = std::max(a.size(), b.size()), shorter = std::min(a.size(), b.size());
    if (longer - shorter > most) return most + 1;
    row.resize(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        size_t least = row[0];
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            const bool same = a[i - 1] == Lower(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
            least = std::min(least, row[j]);
            diag = up;
        }
        if (least > most) return most + 1;
    }
    return row[b.size()];
}

template <typename Map>
static std::vector<std::string> ClosestKeys(const Map& entries, const std::string& query, size_t count) {
    // The best so far, by distance then name; a name further than the last of them cannot place,
    // so its distance is only followed as far as that.
    std::vector<std::pair<size_t, std::string>> best;
    std::vector<size_t> row;
    for (const auto& [n, entry] : entries) {
        const size_t most = best.size() < count ? SIZE_MAX - 1 : best.back().first;
        const size_t d = EditDistanceUpTo(query, n, most, row);
        if (d > most) continue;
        std::pair<size_t, std::string> scored{d, n};
        if (best.size() == count && !(scored < best.back())) continue;
        best.insert(std::upper_bound(best.begin(), best.end(), scored), std::move(scored));
        if (best.size() > count) best.pop_back();
    }
    std::vector<std::string> out;
    for (auto& [d, n] : best) out.push_back(std::move(n));
    return out;
}

std::vector<std::string> Registry::Closest(const std::string& name, bool ops, size_t count) const {
    // The search costs the product of the lengths for every name: a long query is compared by
    // its start only, which still finds what a typo meant.
    constexpr size_t kLongestCompared = 96;
    if (count == 0) return {};
    std::string query = name.substr(0, kLongestCompared);
    for (char& c : query) c = Lower(c);
    return ops ? ClosestKeys(ops_, query, count) : ClosestKeys(fields_, query, count);
}

std::vector<std::string_view> Registrar::SplitNames(std::string_view names) {
    std::vector<std::string_view> out;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.remove_suffix(1);
        // A member of a part ("slot.timer", "view->text") is named by the member alone.
        const size_t qualifier = name.find_last_of(".>");
        if (qualifier != std::string_view::npos) name.remove_prefix(qualifier + 1);
        out.push_back(name);
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace host
