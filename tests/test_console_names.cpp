// Every name the console knows, with what it can do, against the list scripts were written for:
// a name dropped, renamed, made read-only or given another arity fails here before any script does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "GameFixture.h"

namespace {

const char* KindName(host::Value::Kind kind) {
    switch (kind) {
        case host::Value::Kind::None: return "none";
        case host::Value::Kind::Bool: return "bool";
        case host::Value::Kind::Int: return "int";
        case host::Value::Kind::Float: return "float";
        case host::Value::Kind::String: return "string";
        case host::Value::Kind::Point: return "point";
        case host::Value::Kind::List: return "list";
        case host::Value::Kind::Object: return "object";
    }
    return "?";
}

// One line a name: "field NAME rw|ro KIND-AT-LAUNCH" or "op NAME ARITY".
std::set<std::string> Signatures(const host::Registry& r) {
    std::set<std::string> lines;
    for (const std::string& name : r.FieldNames()) {
        std::string line = "field ";
        line += name;
        line += r.Settable(name) ? " rw " : " ro ";
        line += KindName(r.Get(name)->kind);
        lines.insert(line);
    }
    for (const std::string& name : r.OpNames()) {
        std::string line = "op ";
        line += name;
        line += " " + std::to_string(r.Arity(name));
        lines.insert(line);
    }
    return lines;
}

const std::string kListPath = std::string(TABLERALLY_SOURCE_DIR) + "/tests/console_names.txt";

class ConsoleNames : public GameFixture {};

TEST_F(ConsoleNames, AreTheOnesScriptsWereWrittenFor) {
    const std::set<std::string> actual = Signatures(game.Registry());
    ASSERT_GT(actual.size(), 1000u);
    if (std::getenv("TABLERALLY_WRITE_CONSOLE_NAMES")) {  // after a deliberate change of the names
        std::ofstream out(kListPath);
        for (const std::string& line : actual) out << line << "\n";
    }
    std::ifstream in(kListPath);
    ASSERT_TRUE(in) << kListPath;
    std::set<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) expected.insert(line);

    std::ostringstream missing, extra;
    for (const std::string& line : expected)
        if (!actual.count(line)) missing << "  " << line << "\n";
    for (const std::string& line : actual)
        if (!expected.count(line)) extra << "  " << line << "\n";
    EXPECT_EQ(missing.str(), "") << "names the console no longer has (or has otherwise)";
    EXPECT_EQ(extra.str(), "") << "names not in tests/console_names.txt";
}

}  // namespace
