// The window draws whatever the scene describes: its sources name no scene object, so a new
// screen never needs an edit there. Names belong in src/scene (clips and draw hints).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "../GameFixture.h"
#include "scene/Clips.h"

namespace {

namespace fs = std::filesystem;

// Every string literal of a C++ source (comments too: a name there is as telling), with its line.
std::vector<std::pair<int, std::string>> Literals(const std::string& text) {
    std::vector<std::pair<int, std::string>> out;
    int line = 1;
    bool comment = false;  // apostrophes in a line comment open no character literal
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') { ++line; comment = false; }
        if (text.compare(i, 2, "//") == 0) comment = true;
        if (text[i] == '\'' && !comment) {  // skip a character literal such as '"'
            for (++i; i < text.size() && text[i] != '\''; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (text[i] != '"') continue;
        std::string lit;
        for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            lit += text[i];
        }
        out.push_back({line, lit});
    }
    return out;
}

// A literal that is an object's name, a glob matching one, or a word inside one ("Head" in
// "PlayerHead") ties the window's code to that object.
bool NamesAnObject(const std::string& literal, const std::set<std::string>& names) {
    if (literal.find('*') != std::string::npos) {
        for (const std::string& n : names)
            if (scene::MatchName(literal.c_str(), n)) return true;
        return false;
    }
    if (literal.size() < 3 || literal.find(' ') != std::string::npos) return names.count(literal) != 0;
    if (!std::isupper(static_cast<unsigned char>(literal[0]))) return names.count(literal) != 0;
    for (const std::string& n : names)
        if (n.find(literal) != std::string::npos) return true;
    return false;
}

class SceneNames : public GameFixture {
protected:
    std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& o : host().scene.Objects()) names.insert(o->name);
        return names;
    }
};

TEST_F(SceneNames, TheCheckCatchesNamesPatternsAndWordsOfNames) {
    const std::set<std::string> names = Names();
    ASSERT_TRUE(names.count("TopBar"));
    for (const char* literal : {"TopBar", "*Body", "Head", "PlayButton"})
        EXPECT_TRUE(NamesAnObject(literal, names)) << literal;
    for (const char* literal : {"figure", "Table Rally", "paused", "*Nothing*", "DejaVuSans.ttf"})
        EXPECT_FALSE(NamesAnObject(literal, names)) << literal;
    // Every pattern of the scene's tables matches something, or it has gone stale.
    for (const char* pattern : scene::NamePatterns()) {
        const std::string p = pattern;
        if (p.rfind("shape:", 0) == 0) continue;
        EXPECT_TRUE(NamesAnObject(p, names)) << "no object matches " << p;
    }
}

TEST_F(SceneNames, TheWindowSourcesNameNoSceneObject) {
    const std::set<std::string> names = Names();
    const fs::path app = fs::path(TABLERALLY_SOURCE_DIR) / "app";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(app)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream f(entry.path());
        std::stringstream text;
        text << f.rdbuf();
        for (const auto& [line, literal] : Literals(text.str()))
            EXPECT_FALSE(NamesAnObject(literal, names))
                << entry.path().string() << ":" << line << " names the scene object \"" << literal << "\"";
    }
    EXPECT_GT(files, 3) << "found no window sources under " << app;
}

}  // namespace

namespace {

// A loop's scale is a change around 1: a factor there swings a figure between nothing and double.
TEST_F(SceneNames, LoopsChangeTheSizeOnlyALittle) {
    int loops = 0;
    for (const auto& o : host().scene.Objects())
        for (const scene::ClipUse& use : scene::ClipsOf(host().scene, *o)) {
            const scene::Clip* clip = use.clip;
            EXPECT_NE(use.driver, nullptr) << o->name << ": a clip follows an object the scene does not have";
            if (clip->curve != scene::Curve::Wave) continue;
            ++loops;
            EXPECT_LT(std::fabs(clip->pose.scale.x), 0.6f) << o->name;
            EXPECT_LT(std::fabs(clip->pose.scale.y), 0.6f) << o->name;
        }
    EXPECT_GT(loops, 5);
}

}  // namespace
