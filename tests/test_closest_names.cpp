// The console's suggestions for a name it does not know: the nearest names by edit distance,
// case-blind, nearest first and alphabetical among equals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/Registry.h"

namespace {

host::Registry Names() {
    host::Registry r;
    for (const char* n : {"GameManager.score", "GameManager.scores", "GameManager.store", "GameManager.lives",
                          "BallScript.speed", "BallScript.spin", "Panel.a", "Panel.b", "Panel.c"})
        r.Field(n, [] { return host::Value(0); });
    for (const char* n : {"GameManager.StartGame", "GameManager.StopGame", "BallScript.Serve"})
        r.Op(n, [](const std::vector<host::Arg>&, std::string&) { return host::Value(); }, 0);
    return r;
}

TEST(ClosestNames, NearestFirstThenByNameAmongEquals) {
    const host::Registry r = Names();
    struct Case {
        std::string query;
        bool ops;
        size_t count;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // One letter off: the exact neighbour, then the two at distance 2, by name.
        {"GameManager.scor", false, 3, {"GameManager.score", "GameManager.scores", "GameManager.store"}},
        {"gamemanager.SCORE", false, 1, {"GameManager.score"}},  // case does not count
        {"GameManager.lifes", false, 2, {"GameManager.lives", "GameManager.scores"}},
        // Equally far names come alphabetically, whatever order the table keeps them in.
        {"Panel.x", false, 3, {"Panel.a", "Panel.b", "Panel.c"}},
        {"BallScript.sp", false, 2, {"BallScript.spin", "BallScript.speed"}},
        // Operations and fields are searched apart.
        {"GameManager.StartGam", true, 2, {"GameManager.StartGame", "GameManager.StopGame"}},
        {"BallScript.Serv", true, 5, {"BallScript.Serve", "GameManager.StartGame", "GameManager.StopGame"}},
        {"", false, 0, {}},
        // Nothing near at all: every name is as far, so the first by name.
        {std::string(48, 'z'), false, 1, {"BallScript.speed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(r.Closest(c.query, c.ops, c.count), c.expected);
    }
}

// A query longer than any name is compared by its start, and still finds the name it began as.
TEST(ClosestNames, ALongQueryIsMatchedByItsStart) {
    const host::Registry r = Names();
    EXPECT_EQ(r.Closest("BallScript.speed" + std::string(5000, 'q'), false, 1), std::vector<std::string>{"BallScript.speed"});
}

// The search counts in machine words; at every length a word boundary can meet it must agree
// with the plain table of distances, filled cell by cell.
size_t PlainDistance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
        }
    return d[a.size()][b.size()];
}

TEST(ClosestNames, AgreeWithThePlainTableAtEveryWordBoundary) {
    uint32_t state = 12345;
    auto word = [&](size_t length) {
        std::string w;
        for (size_t k = 0; k < length; ++k) {
            state = state * 1664525u + 1013904223u;
            w += "abAB."[(state >> 24) % 5];
        }
        return w;
    };
    host::Registry r;
    std::vector<std::string> names;
    for (size_t length : {0u, 1u, 5u, 31u, 63u, 64u, 65u, 70u, 96u, 127u, 128u, 129u, 200u})
        for (int k = 0; k < 4; ++k) {
            names.push_back(word(length) + std::to_string(k));
            r.Field(names.back(), [] { return host::Value(0); });
        }
    for (size_t length : {0u, 1u, 2u, 63u, 64u, 65u, 95u, 96u, 97u, 150u}) {
        const std::string query = word(length);
        SCOPED_TRACE(query);
        const std::string compared = query.substr(0, 96);  // a long query counts by its start
        std::vector<std::pair<size_t, std::string>> plain;
        for (const std::string& n : names) plain.push_back({PlainDistance(compared, n), n});
        std::sort(plain.begin(), plain.end());
        std::vector<std::string> expected;
        for (size_t k = 0; k < 5; ++k) expected.push_back(plain[k].second);
        EXPECT_EQ(r.Closest(query, false, 5), expected);
    }
}

}  // namespace
