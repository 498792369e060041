#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "game/Game.h"

namespace console {

// The scripted interface: one command per line drives, inspects and replays a game.
class Console {
public:
    // A command gets its words after the name; it returns "" or what is wrong.
    using Command = std::function<std::string(const std::vector<std::string>& args, std::ostream& out)>;

    Console(game::Game& game, host::ManualClock& clock, host::PrefStore& prefs, game::LaunchOptions options);

    // A script line longer than this is a bad line, never read whole.
    static constexpr size_t kMaxLineBytes = 4 << 20;

    // Runs a whole script. 0 when every line ran, 1 at the first bad line (reported on err).
    int Run(std::istream& in, std::ostream& out, std::ostream& err);
    // One line; "" or what is wrong.
    std::string RunLine(const std::string& line, std::ostream& out);

    // Commands added by the platform or by tools (the window's click, the autoplayer ...).
    void AddCommand(const std::string& name, const std::string& usage, Command command);
    // Called after every frame the console runs (the autoplayer plays from here).
    void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

    // Runs frames of dt, each advancing the wall clock with it.
    void RunFrames(int count, float dt);

    game::LaunchOptions& Options() { return options_; }
    // "" while a game is launched, else the error for a command that needs one.
    std::string RequireLaunched() const;
    static std::string Usage();

    static std::vector<std::string> Tokenize(const std::string& line, std::string& error);

private:
    struct Extra { std::string usage; Command command; };

    std::string RunCommand(const std::string& line, std::ostream& out);
    std::string Launch();
    std::string CmdTick(const std::vector<std::string>& a);
    std::string CmdWait(const std::vector<std::string>& a);
    std::string CmdTouch(const std::vector<std::string>& a);
    std::string CmdTap(const std::vector<std::string>& a);
    std::string CmdSwipe(const std::vector<std::string>& a);
    std::string CmdCall(const std::vector<std::string>& a, std::ostream& out);
    std::string CmdGet(const std::vector<std::string>& a, std::ostream& out);
    std::string CmdSet(const std::vector<std::string>& a);
    std::string CmdStore(const std::vector<std::string>& a);
    std::string CmdPrefs(std::ostream& out);
    std::string UnknownName(const std::string& kind, const std::string& name, bool ops) const;

    game::Game& game_;
    host::ManualClock& clock_;
    host::PrefStore& prefs_;
    game::LaunchOptions options_;
    std::string zoneWarning_;  // said on the first Run
    std::map<std::string, Extra> extras_;
    std::vector<std::function<void()>> frameHooks_;
};

}  // namespace console
