/*
 * Runs a text script against the game, one command per line. Run reads bounded lines and hands
 * each to RunLine, which has RunCommand split it into words and pick a handler; handlers return an
 * empty string on success or an error text, and the first error ends the script. Commands that let
 * time pass go through RunFrames, which keeps the game, the wall clock and the frame hooks in
 * step. Seed and screen size are kept in options_ and handed over at launch.
 */
#include "console/Console.h"

#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "console/ServiceCommands.h"

namespace console {

using host::Vec2;

Console::Console(game::Game& game, host::ManualClock& clock, host::PrefStore& prefs, game::LaunchOptions options)
    : game_(game), clock_(clock), prefs_(prefs), options_(std::move(options)) {
    // Local-time rules (the saved clock's offset, time away across DST) are scripted through TZ.
    if (!clock_.FollowTz()) zoneWarning_ = std::string("tablerally: TZ '") + std::getenv("TZ") +
                                           "' names no zone this system knows; local time is UTC";
    // Registered through the same table as commands from outside this class, so it has to check
    // for a launched game itself.
    AddCommand("focus", "focus on|off", [this](const std::vector<std::string>& a, std::ostream&) -> std::string {
        if (auto e = RequireLaunched(); !e.empty()) return e;
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return "'focus' takes on or off";
        game_.SetFocus(a[0] == "on");
        return "";
    });
    AddServiceCommands(*this, game_.ServiceDoubles());
}

std::string Console::Usage() {
    return R"(Console script: one command per line, '#' starts a comment. Points are world units.
  seed N                      seed the random source for the next launch
  screen W H                  screen size in pixels (default 1080 1920)
  clock YYYY-MM-DDTHH:MM:SS   set the local wall clock (in the zone TZ names, else UTC); it
                              then runs with game time
  advance SECONDS             move the wall clock on without running frames
  store KEY int|float|string VALUE
                              write a key of the saved state
  launch                      create the scene and run the creation hooks
  quit                        end the game as a closed process would
  relaunch                    quit, then launch on the same store
  tick [N] [DT]               run N frames (default 1) of DT seconds (default 1/60)
  wait SECONDS                run ceil(60 x SECONDS) frames of 1/60 s
  touch PHASE FINGER X Y      queue a touch (began, moved, stationary, ended) for the next frame
  tap X Y                     touch down on one frame, up on the next (runs 2 frames)
  swipe X1 Y1 X2 Y2 [FRAMES]  down at the first point, moved over FRAMES frames (default 6),
                              up at the second (runs FRAMES + 2 frames)
  back                        the back key goes down on the next frame
  focus on|off                the window gains or loses focus (the life clock stops without it)
  call Class.Method [ARGS]    call an operation; prints 'Class.Method = VALUE' if it returns one
  get Class.field[.part]      print 'Class.field = VALUE' (JSON); parts of scene objects:
                              text, active, State, position, scale, color
  set Class.field VALUE       set a field
  prefs                       print every key of the saved state as one JSON object
  ads ready on|off            whether the next rewarded video is ready (default on)
  ads next finished|skipped|failed
                              how the next video shown ends (then finished again)
  iap next bought|cancelled|failed
                              how the next purchase ends (then bought again)
  games signin on|off         off signs the player out and makes sign-in fail (default on)
  services                    print the ads shown, purchases started, links opened, scores
                              posted and achievement steps, in order, as one JSON object
  urls                        print the links the game opened this launch, as a JSON list
A bad line stops the script with 'error: line N: ...' on stderr and exit status 1.)";
}

void Console::AddCommand(const std::string& name, const std::string& usage, Command command) {
    // Registering a name again replaces the earlier command. RunCommand looks here after its
    // commands that need no launched game, so a name such as "seed" would never be reached, while
    // one such as "tick" would take over the built-in command.
    extras_[name] = {usage, std::move(command)};
}

// Splits on spaces, tabs and carriage returns, so scripts with Windows line ends work. A '#'
// starts a comment only where a word could begin: "a#b" stays one word. Quoted text becomes one
// word and may hold spaces and '#'.
std::vector<std::string> Console::Tokenize(const std::string& line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') break;
        if (c == '"') {
            // The quotes stay on the word so that later steps can tell the text "5" from the
            // number 5; Unquote takes them off.
            std::string word = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) { word += line[i + 1]; i += 2; continue; }
                if (line[i] == '"') { closed = true; ++i; break; }
                word += line[i++];
            }
            if (!closed) { error = "unterminated string"; return {}; }
            words.push_back(word + "\"");
            continue;
        }
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        words.push_back(word);
    }
    return words;
}

// The length test keeps a single quote character from counting as both the opening and the closing
// one.
static bool IsQuoted(const std::string& w) { return w.size() >= 2 && w.front() == '"' && w.back() == '"'; }
static std::string Unquote(const std::string& w) { return IsQuoted(w) ? w.substr(1, w.size() - 2) : w; }

static bool Number(const std::string& w, double& out) { return host::ParseFloat(w, out); }

static std::string NotANumber(const std::string& w) { return "'" + w + "' is not a number"; }

namespace {

// One line of at most `limit` bytes; false at the end of the input. A longer line is cut at the
// limit with `tooLong` set and its rest left unread: a line of gigabytes is never held.
bool ReadLine(std::istream& in, std::string& line, size_t limit, bool& tooLong) {
    line.clear();
    tooLong = false;
    // As getline would: what was printed is out before the wait for the next line.
    if (in.tie()) in.tie()->flush();
    // Reads the buffer directly, one byte at a time, so that the length can be checked as the line
    // grows.
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return false;
    for (bool any = false;; any = true) {
        const int c = buffer->sbumpc();
        // `any` is true once a byte has been read, so a last line without a newline is still
        // returned, and only the call after it reports the end.
        if (c == std::char_traits<char>::eof()) return any;
        if (c == '\n') return true;
        // Tested before the byte is added: a line of exactly the limit passes if a newline or the
        // end of input comes next.
        if (line.size() == limit) {
            tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
    }
}

}  // namespace

// Returns 0 when the input ends and 1 at the first bad line; the lines after it are not run. Line
// numbers start at 1 and count blank and comment lines too.
int Console::Run(std::istream& in, std::ostream& out, std::ostream& err) {
    std::string line;
    int lineNo = 0;
    bool tooLong = false;
    if (!zoneWarning_.empty()) err << zoneWarning_ << "\n";
    zoneWarning_.clear();  // once
    while (ReadLine(in, line, kMaxLineBytes, tooLong)) {
        ++lineNo;
        if (tooLong) {
            out.flush();
            err << "error: line " << lineNo << ": longer than " << kMaxLineBytes << " bytes\n";
            // The rest of the long line is still unread, so going on would run its tail as a
            // command.
            return 1;
        }
        const std::string error = RunLine(line, out);
        if (!error.empty()) {
            // Output is flushed before the error is written, so that what earlier lines printed
            // comes first when both streams go to the same place.
            out.flush();
            err << "error: line " << lineNo << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

// Returns the error itself, or an empty string when a game is running, so a handler can pass it
// straight on.
std::string Console::RequireLaunched() const {
    return game_.IsLaunched() ? "" : "the game is not launched (use 'launch' first)";
}

std::string Console::Launch() {
    // The options are kept between launches, so a relaunch uses the same seed and screen size
    // unless the script changes them.
    game_.Launch(options_);
    return "";
}

// Hooks run last, so they see the game after the frame and the clock already moved on. An input
// that a hook queues is for the following frame. A count of 0 does nothing.
void Console::RunFrames(int count, float dt) {
    for (int k = 0; k < count; ++k) {
        game_.Frame(dt);
        clock_.Advance(dt);
        for (auto& hook : frameHooks_) hook();
    }
}

std::string Console::RunLine(const std::string& line, std::ostream& out) {
    const std::string error = RunCommand(line, out);
    // The game asked to quit (a progress reset does): it ends as a closed process would.
    if (game_.IsLaunched() && game_.Host().quitRequested) game_.Quit();
    return error;
}

// Tries the commands that need no launched game first, then the registered ones, then those that
// do need one. That order lets a script set the seed, the clock and the store before "launch".
std::string Console::RunCommand(const std::string& line, std::ostream& out) {
    std::string error;
    std::vector<std::string> w = Tokenize(line, error);
    if (!error.empty()) return error;
    // Blank lines and lines with only a comment succeed without doing anything.
    if (w.empty()) return "";
    const std::string cmd = w[0];
    const std::vector<std::string> a(w.begin() + 1, w.end());
    // Checks that the number of arguments lies between lo and hi, both included, and words the
    // error with one number when the two are equal.
    auto expect = [&](size_t lo, size_t hi) -> std::string {
        if (a.size() < lo || a.size() > hi)
            return "'" + cmd + "' takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                   " argument(s), got " + std::to_string(a.size());
        return "";
    };

    if (cmd == "seed") {
        if (auto e = expect(1, 1); !e.empty()) return e;
        long long n;
        if (!host::ParseInt(a[0], n) || n < 0) return "'" + a[0] + "' is not a seed (a whole number >= 0)";
        // Only stored here: a game already running keeps its random source until the next launch.
        options_.seed = static_cast<uint64_t>(n);
        return "";
    }
    if (cmd == "screen") {
        if (auto e = expect(2, 2); !e.empty()) return e;
        long long wpx, hpx;
        // The upper limit is checked while the values are still long long, so the casts below
        // cannot cut them.
        if (!host::ParseInt(a[0], wpx) || !host::ParseInt(a[1], hpx) || wpx < 1 || hpx < 1 || wpx > 16384 || hpx > 16384)
            return "screen size must be two whole numbers from 1 to 16384";
        options_.screenWidth = static_cast<int>(wpx);
        options_.screenHeight = static_cast<int>(hpx);
        // A running game changes size at once, and the stored size also serves later launches.
        if (game_.IsLaunched()) game_.SetScreen(options_.screenWidth, options_.screenHeight);
        return "";
    }
    if (cmd == "clock") {
        if (auto e = expect(1, 1); !e.empty()) return e;
        if (!clock_.SetLocal(a[0])) return "'" + a[0] + "' is not a date and time (YYYY-MM-DDTHH:MM:SS, years 1 to 9999)";
        return "";
    }
    if (cmd == "advance") {
        if (auto e = expect(1, 1); !e.empty()) return e;
        double s;
        if (!Number(a[0], s)) return NotANumber(a[0]);
        if (!clock_.Advance(s)) return "advancing " + a[0] + " s would take the clock past the years 1 to 9999";
        return "";
    }
    if (cmd == "store") return CmdStore(a);
    if (cmd == "prefs") { if (auto e = expect(0, 0); !e.empty()) return e; return CmdPrefs(out); }
    if (cmd == "launch") { if (auto e = expect(0, 0); !e.empty()) return e; return Launch(); }
    if (cmd == "quit") { if (auto e = expect(0, 0); !e.empty()) return e; game_.Quit(); return ""; }
    if (cmd == "relaunch") { if (auto e = expect(0, 0); !e.empty()) return e; game_.Quit(); return Launch(); }

    // Reached without a test for a launched game, so a registered command that needs one must call
    // RequireLaunched itself, as "focus" does.
    if (extras_.count(cmd)) return extras_[cmd].command(a, out);

    // The name is checked before the launch state, so a misspelt command is reported as unknown
    // even when no game is running.
    static const char* kNeedsGame[] = {"tick", "wait", "touch", "tap", "swipe", "back", "call", "get", "set", "urls"};
    bool known = false;
    for (const char* k : kNeedsGame) known = known || cmd == k;
    if (!known) return "unknown command '" + cmd + "' (see --help)";
    if (auto e = RequireLaunched(); !e.empty()) return e;

    if (cmd == "tick") return CmdTick(a);
    if (cmd == "wait") return CmdWait(a);
    if (cmd == "touch") return CmdTouch(a);
    if (cmd == "tap") return CmdTap(a);
    if (cmd == "swipe") return CmdSwipe(a);
    if (cmd == "back") { if (auto e = expect(0, 0); !e.empty()) return e; game_.QueueBackKey(); return ""; }
    if (cmd == "call") return CmdCall(a, out);
    if (cmd == "get") return CmdGet(a, out);
    if (cmd == "urls") {
        if (auto e = expect(0, 0); !e.empty()) return e;
        out << "urls = " << host::ToJson(host::Value(game_.Host().openedUrls)) << "\n";
        return "";
    }
    // Only "set" is left here. A name added to kNeedsGame without its own branch above would end
    // up in CmdSet.
    return CmdSet(a);
}

std::string Console::CmdTick(const std::vector<std::string>& a) {
    if (a.size() > 2) return "'tick' takes 0 to 2 argument(s), got " + std::to_string(a.size());
    long long n = 1;
    double dt = host::GameTime::kFrame;
    // The limit also keeps the count within an int for the cast below. A count of 0 is allowed and
    // runs nothing.
    if (!a.empty() && (!host::ParseInt(a[0], n) || n < 0 || n > 100000000)) return "'" + a[0] + "' is not a frame count";
    if (a.size() == 2 && (!Number(a[1], dt) || dt < 0.0 || dt > 10.0)) return "'" + a[1] + "' is not a frame time (0 to 10 s)";
    RunFrames(static_cast<int>(n), static_cast<float>(dt));
    return "";
}

std::string Console::CmdWait(const std::vector<std::string>& a) {
    if (a.size() != 1) return "'wait' takes 1 argument(s), got " + std::to_string(a.size());
    double s;
    // At most 1e6 seconds, or 60 million frames, which fits an int.
    if (!Number(a[0], s) || s < 0.0 || s > 1e6) return "'" + a[0] + "' is not a number of seconds";
    // Guard against 0.1 * 60 landing a hair above 6.
    const int frames = static_cast<int>(std::ceil(s * 60.0 - 1e-9));
    RunFrames(frames, host::GameTime::kFrame);
    return "";
}

static bool ParsePhase(const std::string& w, host::TouchPhase& out) {
    using host::TouchPhase;
    if (w == "began") out = TouchPhase::Began;
    else if (w == "moved") out = TouchPhase::Moved;
    else if (w == "stationary") out = TouchPhase::Stationary;
    else if (w == "ended") out = TouchPhase::Ended;
    else return false;
    return true;
}

// Writes the point only when both coordinates parse and fit a float; the error names the first one
// that does not.
static std::string ParsePoint(const std::string& xs, const std::string& ys, Vec2& out) {
    double x, y;
    if (!Number(xs, x) || !host::FitsFloat(x)) return NotANumber(xs);
    if (!Number(ys, y) || !host::FitsFloat(y)) return NotANumber(ys);
    out = {static_cast<float>(x), static_cast<float>(y)};
    return "";
}

std::string Console::CmdTouch(const std::vector<std::string>& a) {
    if (a.size() != 4) return "'touch' takes 4 argument(s), got " + std::to_string(a.size());
    host::TouchPhase phase;
    if (!ParsePhase(a[0], phase)) return "'" + a[0] + "' is not a touch phase (began, moved, stationary, ended)";
    long long finger;
    if (!host::ParseInt(a[1], finger) || finger < 0 || finger > 63) return "'" + a[1] + "' is not a finger id (0 to 63)";
    Vec2 p;
    if (auto e = ParsePoint(a[2], a[3], p); !e.empty()) return e;
    // Only queued: no frame runs, so several touch lines can put more than one finger into the
    // same frame before a "tick".
    game_.QueueWorldTouch(phase, static_cast<int>(finger), p);
    return "";
}

std::string Console::CmdTap(const std::vector<std::string>& a) {
    if (a.size() != 2) return "'tap' takes 2 argument(s), got " + std::to_string(a.size());
    Vec2 p;
    if (auto e = ParsePoint(a[0], a[1], p); !e.empty()) return e;
    game_.QueueWorldTouch(host::TouchPhase::Began, 0, p);
    // The frame in between puts the press and the release on separate frames, as the game would
    // see them from a real finger.
    RunFrames(1, host::GameTime::kFrame);
    game_.QueueWorldTouch(host::TouchPhase::Ended, 0, p);
    RunFrames(1, host::GameTime::kFrame);
    return "";
}

std::string Console::CmdSwipe(const std::vector<std::string>& a) {
    if (a.size() != 4 && a.size() != 5) return "'swipe' takes 4 or 5 argument(s), got " + std::to_string(a.size());
    Vec2 from, to;
    if (auto e = ParsePoint(a[0], a[1], from); !e.empty()) return e;
    if (auto e = ParsePoint(a[2], a[3], to); !e.empty()) return e;
    long long frames = 6;
    if (a.size() == 5 && (!host::ParseInt(a[4], frames) || frames < 1 || frames > 600))
        return "'" + a[4] + "' is not a frame count (1 to 600)";
    game_.QueueWorldTouch(host::TouchPhase::Began, 0, from);
    RunFrames(1, host::GameTime::kFrame);
    // Starts at 1 because the press already covered the starting point. With 4 frames from x 0 to
    // x 8 the moves land on 2, 4, 6 and 8, so the last one is at the end point.
    for (long long k = 1; k <= frames; ++k) {
        game_.QueueWorldTouch(host::TouchPhase::Moved, 0, host::Lerp(from, to, static_cast<float>(k) / static_cast<float>(frames)));
        RunFrames(1, host::GameTime::kFrame);
    }
    // Released where the last move ended, so the release itself adds no movement.
    game_.QueueWorldTouch(host::TouchPhase::Ended, 0, to);
    RunFrames(1, host::GameTime::kFrame);
    return "";
}

// A name as an error message quotes it: a pasted page of text is cut to its start.
static std::string Shown(const std::string& name) {
    constexpr size_t kMost = 80;
    // A name of 100 characters is shown as its first 80 followed by "... (100 characters)".
    return name.size() <= kMost ? name : name.substr(0, kMost) + "... (" + std::to_string(name.size()) + " characters)";
}

std::string Console::UnknownName(const std::string& kind, const std::string& name, bool ops) const {
    std::string msg = "unknown " + kind + " " + Shown(name);
    // `ops` says whether the name was meant as an operation or a field, so the suggestions come
    // from the matching kind. The full name is searched for, even when the message shows it
    // shortened.
    const auto close = game_.Registry().Closest(name, ops);
    if (!close.empty()) {
        msg += " (closest:";
        for (size_t k = 0; k < close.size(); ++k) msg += (k ? ", " : " ") + close[k];
        msg += ")";
    }
    return msg;
}

// Turns each word after the name into a typed argument and passes them all to the registry. The
// name is checked first, so that an unknown operation gets suggestions of close ones.
std::string Console::CmdCall(const std::vector<std::string>& a, std::ostream& out) {
    if (a.empty()) return "'call' needs Class.Method";
    host::Registry& reg = game_.Registry();
    if (!reg.HasOp(a[0])) return UnknownName("operation", a[0], true);
    std::vector<host::Arg> args;
    for (size_t k = 1; k < a.size(); ++k) {
        host::Arg arg;
        double n;
        // The text is filled in for every argument, whatever its kind; a bare 5 carries both the
        // number and the text "5".
        arg.text = Unquote(a[k]);
        // Quotes are tested first, so "true" and "5" in quotes stay strings. A bare word that is
        // neither a boolean nor a number keeps the default kind.
        if (IsQuoted(a[k])) arg.kind = host::Arg::Kind::String;
        else if (a[k] == "true" || a[k] == "false") { arg.kind = host::Arg::Kind::Bool; arg.boolean = a[k] == "true"; }
        else if (Number(a[k], n)) { arg.kind = host::Arg::Kind::Number; arg.number = n; }
        args.push_back(arg);
    }
    std::string error;
    const host::Value v = reg.Call(a[0], args, error);
    if (!error.empty()) return error;
    // An operation that returns nothing prints nothing.
    if (v.kind != host::Value::Kind::None) out << a[0] << " = " << host::ToJson(v) << "\n";
    return "";
}

std::string Console::CmdGet(const std::vector<std::string>& a, std::ostream& out) {
    if (a.size() != 1) return "'get' takes 1 argument(s), got " + std::to_string(a.size());
    host::Registry& reg = game_.Registry();
    const std::string& name = a[0];
    // The whole name is tried as a field first, so a registered name that itself contains several
    // dots wins over reading its last piece as a part.
    if (auto v = reg.Get(name)) {
        out << name << " = " << host::ToJson(*v) << "\n";
        return "";
    }
    // Class.field.part selects one part of a scene object.
    const size_t dot = name.rfind('.');
    // Splits at the last dot: Class.field.text becomes the field Class.field and the part text. A
    // name with no dot, or only a leading one, goes on to the unknown-name error.
    if (dot != std::string::npos && dot > 0) {
        if (auto v = reg.Get(name.substr(0, dot))) {
            // The kind is checked before the object pointer is followed, as other kinds of value
            // carry no object to look into.
            if (v->kind != host::Value::Kind::Object) return name.substr(0, dot) + " is not a scene object";
            auto part = host::ObjectPart(*v->object, name.substr(dot + 1));
            if (!part) return "a scene object has no part '" + name.substr(dot + 1) + "' here (text, active, State, position, scale, color)";
            out << name << " = " << host::ToJson(*part) << "\n";
            return "";
        }
    }
    return UnknownName("field", name, false);
}

std::string Console::CmdSet(const std::vector<std::string>& a) {
    if (a.size() < 2) return "'set' takes Class.field VALUE";
    host::Registry& reg = game_.Registry();
    if (!reg.HasField(a[0])) return UnknownName("field", a[0], false);
    std::string value;
    // The words are joined again with single spaces, so a value with spaces needs no quotes,
    // though a run of spaces outside quotes shrinks to one. Any quotes are still there when the
    // registry gets the value.
    for (size_t k = 1; k < a.size(); ++k) value += (k > 1 ? " " : "") + a[k];
    const std::string e = reg.Set(a[0], value);
    // The registry reports only what is wrong with the value, so the field's name is put in front.
    return e.empty() ? "" : a[0] + ": " + e;
}

// Writes straight to the store and needs no launched game, so a script can prepare a saved state
// before "launch". The type word decides how the value is parsed and saved.
std::string Console::CmdStore(const std::vector<std::string>& a) {
    if (a.size() < 3) return "'store' takes KEY int|float|string VALUE";
    const std::string key = Unquote(a[0]);
    const std::string& type = a[1];
    std::string value;
    for (size_t k = 2; k < a.size(); ++k) value += (k > 2 ? " " : "") + a[k];
    if (type == "int") {
        long long v;
        // Numbers must be a single word, and the 32-bit range is checked before the cast so that a
        // larger value is refused, not wrapped.
        if (a.size() != 3 || !host::ParseInt(value, v) || v < INT32_MIN || v > INT32_MAX) return "'" + value + "' is not an integer";
        prefs_.SetInt(key, static_cast<int>(v));
    } else if (type == "float") {
        double v;
        if (a.size() != 3 || !Number(value, v) || !host::FitsFloat(v)) return NotANumber(value);
        prefs_.SetFloat(key, static_cast<float>(v));
    } else if (type == "string") {
        // A single quoted word loses its quotes. Several words are joined with spaces and kept as
        // they are, including any quotes among them.
        prefs_.SetString(key, a.size() == 3 ? Unquote(value) : value);
    } else {
        return "'" + type + "' is not a value type (int, float, string)";
    }
    return "";
}

std::string Console::CmdPrefs(std::ostream& out) {
    std::string json = "{";
    bool first = true;
    // Works on the snapshot, and keys go through ToJson so that quotes inside them are escaped.
    for (const auto& [key, value] : prefs_.Snapshot()) {
        json += (first ? "" : ", ") + host::ToJson(host::Value(key)) + ": ";
        first = false;
        // get_if answers null when the value holds another type, so the types are tried in turn,
        // and whatever is neither int nor float is read as a string.
        if (const int* i = std::get_if<int>(&value)) json += std::to_string(*i);
        else if (const float* f = std::get_if<float>(&value)) json += host::FormatFloat(*f);
        else json += host::ToJson(host::Value(std::get<std::string>(value)));
    }
    out << "prefs = " << json << "}\n";
    return "";
}

}  // namespace console
