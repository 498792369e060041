// The settings screen and the menu's other screens: the switches kept in the store and applied
// at start, the hidden reset control, the links out, the rate question, the expired-net offer
// and quitting.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "GameFixture.h"
#include "TempDir.h"
#include "progress/AudioManager.h"
#include "progress/SettingsManager.h"
#include "rally/GameManager.h"

// POSIX leaves it to the program to declare this variable; it is handed to posix_spawn below so
// that the child gets the same environment.
extern char** environ;

namespace {

// Tests act on the menu through its controls or the manager's methods, then compare three things
// that must agree: the stored switch, the recorded sound output and the face shown on screen.
class Settings : public GameFixture {
protected:
    SettingsManager& settings() { return game.Settings(); }
    bool Shown(const host::SceneObject* o) { return o->ActiveInHierarchy(); }
    // What the player sees: which face of each switch shows.
    void ExpectSwitches(bool audioOn, bool musicOn, const std::string& what) {
        // Each switch is a pair of holders of which exactly one shows. Shown looks at the whole
        // hierarchy, so the settings screen must be open, or both faces count as hidden.
        EXPECT_EQ(Shown(settings().audioOnHolder), audioOn) << what;
        EXPECT_EQ(Shown(settings().audioOffHolder), !audioOn) << what;
        EXPECT_EQ(Shown(settings().musicOnHolder), musicOn) << what;
        EXPECT_EQ(Shown(settings().musicOffHolder), !musicOn) << what;
    }
    // Starts of the music loop and stops of its source, since the last relaunch.
    int MusicStarts() {
        int n = 0;
        // A bool adds 0 or 1. Sounds that don't loop, and loops on other sources, are left out.
        for (const host::PlayedSound& p : sound.played) n += p.loop && p.source == game.Audio().musicSource;
        return n;
    }
    int MusicStops() { return static_cast<int>(std::count(sound.stopped.begin(), sound.stopped.end(), "music")); }
    void Relaunch() {
        // The record is emptied before the launch, not after it, because the music that starts
        // with the launch has to be counted. The store is left alone, which is what makes this a
        // relaunch.
        sound = {};
        LaunchOnStore();
    }
    void Click(host::SceneObject* control) {
        // A control that a player could not press fails here. ASSERT leaves only this helper, so
        // the calling test still goes on to its next line.
        ASSERT_TRUE(control->ActiveInHierarchy() && control->onClick) << control->name;
        control->onClick();
        Frames(1);
    }
};

TEST_F(Settings, AFreshStorePlaysSoundAndMusicFromTheFirstFrame) {
    EXPECT_EQ(sound.listenerVolume, 1.0f);
    // The checks below index the first entry, so an empty record has to stop the test here. The
    // music loop must be the very first sound played.
    ASSERT_FALSE(sound.played.empty());
    const host::PlayedSound& music = sound.played[0];
    EXPECT_TRUE(music.loop);
    EXPECT_EQ(music.source, "music");
    EXPECT_EQ(music.clip, "music");
    EXPECT_FLOAT_EQ(music.volume, 0.2f);
    settings().OpenSettings();
    ExpectSwitches(true, true, "fresh");
}

TEST_F(Settings, SwitchesFlipTheSoundAndSurviveARelaunch) {
    Click(host().scene.Find("SettingsButton"));
    Click(host().scene.Find("AudioSwitch"));
    EXPECT_EQ(prefs.GetInt("AudioOn"), 0);
    EXPECT_EQ(sound.listenerVolume, 0.0f);
    ExpectSwitches(false, true, "sound off");
    Click(host().scene.Find("MusicSwitch"));
    EXPECT_EQ(prefs.GetInt("MusicOn"), 0);
    EXPECT_EQ(MusicStops(), 1);
    EXPECT_EQ(MusicStarts(), 1);  // the first frame's
    ExpectSwitches(false, false, "both off");

    // The record starts empty again, so the zero starts below mean that the stored 0 kept the
    // music from starting at all, not that it started and was stopped.
    Relaunch();
    EXPECT_EQ(sound.listenerVolume, 0.0f);
    EXPECT_EQ(MusicStarts(), 0);
    settings().OpenSettings();
    ExpectSwitches(false, false, "after the relaunch");

    settings().AudioOnOff();
    settings().MusicOnOff();
    EXPECT_EQ(sound.listenerVolume, 1.0f);
    EXPECT_EQ(MusicStarts(), 1);
    Relaunch();
    EXPECT_EQ(sound.listenerVolume, 1.0f);
    EXPECT_EQ(MusicStarts(), 1);
    // Clearing the record dropped the earlier stop; this launch starts the loop once and never
    // stops it.
    EXPECT_EQ(MusicStops(), 0);
    EXPECT_EQ(prefs.GetInt("AudioOn"), 1);
    EXPECT_EQ(prefs.GetInt("MusicOn"), 1);
}

TEST_F(Settings, AStoredSwitchThatIsNotZeroOrOneStartsOn) {
    struct Case {
        const char* what;
        void (*store)(host::PrefStore&);
        bool on;
    };
    // Whatever was there, both switches are stored as 0 or 1 after the launch.
    const Case cases[] = {
        {"absent", [](host::PrefStore&) {}, true},
        {"off", [](host::PrefStore& p) { p.SetInt("AudioOn", 0); p.SetInt("MusicOn", 0); }, false},
        {"on", [](host::PrefStore& p) { p.SetInt("AudioOn", 1); p.SetInt("MusicOn", 1); }, true},
        {"out of range", [](host::PrefStore& p) { p.SetInt("AudioOn", 7); p.SetInt("MusicOn", -1); }, true},
        {"a string", [](host::PrefStore& p) { p.SetString("AudioOn", "off"); p.SetString("MusicOn", ""); }, true},
        {"a float", [](host::PrefStore& p) { p.SetFloat("AudioOn", 0.0f); p.SetFloat("MusicOn", 0.0f); }, true},
    };
    // Only an integer 0 turns a switch off. The numbers 7 and -1 start on, and so does a float
    // 0.0, because its type is wrong even though its value is zero.
    for (const Case& c : cases) {
        // The wipe takes these other two keys with it, so they are set again before each launch
        // and the cases differ in the switches alone.
        prefs.DeleteAll();
        prefs.SetInt("TutorialCompleted", 1);
        prefs.SetInt("VerNum", 3);
        c.store(prefs);
        Relaunch();
        EXPECT_EQ(sound.listenerVolume, c.on ? 1.0f : 0.0f) << c.what;
        EXPECT_EQ(MusicStarts(), c.on ? 1 : 0) << c.what;
        // Set by the first frame, before the screen opens.
        EXPECT_EQ(settings().audioOnHolder->ActiveSelf(), c.on) << c.what;
        // ActiveSelf ignores the closed screen above the holder. ActiveInHierarchy would be false
        // for both faces until OpenSettings.
        EXPECT_EQ(settings().musicOffHolder->ActiveSelf(), !c.on) << c.what;
        settings().OpenSettings();
        ExpectSwitches(c.on, c.on, c.what);
        // The stored entry itself is compared, so a missing key, a string or a float must have
        // been replaced by an integer, not just read as one.
        EXPECT_EQ(prefs.Find("AudioOn"), host::PrefStore::Value(c.on ? 1 : 0)) << c.what;
        EXPECT_EQ(prefs.Find("MusicOn"), host::PrefStore::Value(c.on ? 1 : 0)) << c.what;
    }
}

TEST_F(Settings, TheResetControlShowsAtTheSeventhMusicTapOfOneVisit) {
    host::SceneObject* reset = settings().resetProgressButton;
    ASSERT_EQ(settings().resetRevealTaps, 7);
    settings().OpenSettings();
    // Six taps, one short of the seven needed. Being an even number, they also leave the music on,
    // as it was.
    for (int tap = 1; tap < 7; ++tap) settings().MusicOnOff();
    EXPECT_FALSE(Shown(reset)) << "one tap fewer than the count";

    // Leaving and coming back starts the count again.
    settings().CloseSettings();
    // Gives the closing screen time to go before it is opened again.
    Seconds(0.6f);
    settings().OpenSettings();
    // The count is back at zero, so the six taps of the first visit and the six that follow do not
    // add up to a reveal.
    EXPECT_EQ(settings().tappedMusic, 0);
    for (int tap = 1; tap < 7; ++tap) settings().MusicOnOff();
    EXPECT_FALSE(Shown(reset));
    settings().MusicOnOff();
    EXPECT_TRUE(Shown(reset));
    // Seven flips leave the music off: the taps are real switches.
    EXPECT_EQ(prefs.GetInt("MusicOn"), 0);

    // Once shown it stays for the rest of the launch.
    settings().CloseSettings();
    Seconds(0.6f);
    settings().OpenSettings();
    EXPECT_TRUE(Shown(reset));

    // It wipes the store and ends the game.
    prefs.SetInt("aaaa", 500);
    Click(reset);
    // A value stored just before the click is gone, which shows that the wipe covers the whole
    // store and not just the settings.
    EXPECT_FALSE(prefs.HasKey("aaaa"));
    EXPECT_TRUE(host().quitRequested);
    Relaunch();
    // The reveal is not stored: a new launch hides the control again.
    EXPECT_FALSE(Shown(settings().resetProgressButton));
}

// Records what a platform would be asked to open.
struct RecordingOpener final : host::UrlOpener {
    bool Open(const std::string& url) override {
        // Noted before answering, so a link the platform refuses is still listed.
        opened.push_back(url);
        return answer;
    }
    std::vector<std::string> opened;
    bool answer = true;
};

TEST_F(Settings, TheLinksOpenThroughThePlatformAndCanBePointedElsewhere) {
    RecordingOpener opener;
    // The game keeps a pointer to this local, so it is set back to null before the test returns.
    game.SetUrlOpener(&opener);
    settings().OpenSettings();
    Click(host().scene.Find("RateGameButton"));
    Click(host().scene.Find("PrivacyPolicyButton"));
    const std::vector<std::string> expected{links::kStoreListing, links::kPrivacyPolicy};
    // Links are recorded twice, in the host's own list and by the platform's opener, and both must
    // hold them in the order of the clicks.
    EXPECT_EQ(host().openedUrls, expected);
    EXPECT_EQ(opener.opened, expected);
    EXPECT_EQ(gm().hudView.popUpMessageText->text->text, "Thank you!");
    EXPECT_EQ(gm().hudView.popUpAnimator->animator->state, 1);
    // The thank-you message puts itself away: its animator goes from state 1 back to 0 with no
    // further call.
    Seconds(2.6f);
    EXPECT_EQ(gm().hudView.popUpAnimator->animator->state, 0);

    // A platform that cannot open it changes nothing in the game.
    opener.answer = false;
    std::ostringstream out;
    console::Console console(game, clock, prefs, {});
    // The console works on the same live game, so this changes the address that the next call
    // opens. RunLine returns an error text, and an empty one means the line was accepted.
    ASSERT_EQ(console.RunLine("set SettingsManager.privacyPolicyUrl https://elsewhere.example/p", out), "");
    ASSERT_EQ(console.RunLine("call SettingsManager.OpenPrivacyPolicy", out), "");
    ASSERT_EQ(console.RunLine("urls", out), "");
    // The host lists the address even though the opener answered false, and the two earlier links
    // are still ahead of it.
    EXPECT_EQ(out.str(), "urls = [\"" + std::string(links::kStoreListing) + "\", \"" + links::kPrivacyPolicy +
                             "\", \"https://elsewhere.example/p\"]\n");
    EXPECT_EQ(opener.opened.back(), "https://elsewhere.example/p");
    EXPECT_TRUE(Shown(settings().settingsScreen));
    game.SetUrlOpener(nullptr);
}

class RateQuestion : public Settings {
protected:
    // A run ended at some level, then the end screen's way back to the menu.
    void ReturnToMenu(int playerLevel) {
        StartRun();
        gm().EndGame("Bounds");
        Seconds(1.5f);
        // Set after the run, so that nothing the run did to the level counts, and before the end
        // screen closes, because the question is decided on the way back to the menu.
        rally::state.playerLevel = playerLevel;
        gm().CloseEndScreen();
        Frames(1);
    }
};

TEST_F(RateQuestion, IsAskedOnceFromShownLevelSixInAProductionBuild) {
    struct Case { const char* what; int level; const char* build; int askedBefore; bool asks; };
    // The level is kept from zero and shown from one: a stored 4 is shown as 5 and does not ask, a
    // stored 5 is shown as 6 and does. The last two cases have the level but fail on the build or
    // on having been asked.
    const Case cases[] = {
        {"shown level 5", 4, "Production", 0, false},
        {"shown level 6", 5, "Production", 0, true},
        {"shown level 40", 39, "Production", 0, true},
        {"demo build", 5, "Demo", 0, false},
        {"asked before", 5, "Production", 1, false},
    };
    for (const Case& c : cases) {
        prefs.SetInt("AskedRate", c.askedBefore);
        Relaunch();
        rally::state.buildType = c.build;
        ReturnToMenu(c.level);
        EXPECT_EQ(Shown(gm().popUpsView.askForRateScreen), c.asks) << c.what;
        // Showing the question stores the 1 at once, before any answer. When it isn't shown, the
        // stored value stays as the case set it.
        EXPECT_EQ(prefs.GetInt("AskedRate"), c.asks ? 1 : c.askedBefore) << c.what;
        if (!c.asks) continue;
        EXPECT_EQ(gm().popUpsView.askForRatePlatformDescription->text->text, "on its page?");
        // Closed without rating, it never comes back.
        Click(host().scene.Find("AskForRateLaterButton"));
        Seconds(0.6f);
        EXPECT_FALSE(Shown(gm().popUpsView.askForRateScreen)) << c.what;
        // The same level and build as before, so only the stored 1 can hold the question back this
        // time.
        ReturnToMenu(c.level);
        EXPECT_FALSE(Shown(gm().popUpsView.askForRateScreen)) << c.what << ": asked twice";
        EXPECT_TRUE(host().openedUrls.empty()) << c.what;
    }
}

TEST_F(RateQuestion, RatingOpensTheStoreListingAndThanks) {
    ReturnToMenu(5);
    ASSERT_TRUE(Shown(gm().popUpsView.askForRateScreen));
    Click(host().scene.Find("AskForRateYesButton"));
    EXPECT_EQ(host().openedUrls, std::vector<std::string>{settings().rateGameUrl});
    EXPECT_EQ(gm().hudView.popUpMessageText->text->text, "Thank you!");
    // Closing takes two steps: the click sets the animator to state 1, and the screen is hidden by
    // the time 0.6 seconds have passed.
    EXPECT_EQ(gm().popUpsView.askForRateScreen->animator->state, 1);
    Seconds(0.6f);
    EXPECT_FALSE(Shown(gm().popUpsView.askForRateScreen));
}

TEST_F(Settings, TheWayBackToTheMenuBlinksThePortrait) {
    StartRun();
    gm().EndGame("Bounds");
    Seconds(1.5f);
    // The clip may have played before, so the test compares against this count. No frame runs
    // after CloseEndScreen, so that call itself must start the blink.
    const int before = gm().menuView.playerBlinkUi->animator->clipPlays;
    gm().CloseEndScreen();
    EXPECT_EQ(gm().menuView.playerBlinkUi->animator->clipPlays, before + 1);
    EXPECT_EQ(gm().menuView.playerBlinkUi->animator->clip, "Blink");
    EXPECT_TRUE(Shown(gm().menuView.playerBlinkUi));
}

TEST_F(Settings, TheExpiredNetScreenNamesTheNetThatRanOut) {
    struct Case { const char* source; const char* message; };
    const Case cases[] = {
        {"Beginner", "your free safety net has expired"},
        {"Diamonds", "your limited time safety net has expired"},
        {"", "your limited time safety net has expired"},
    };
    for (const Case& c : cases) {
        // Each case has a launch of its own, so the analytics count of 1 below belongs to that
        // case alone.
        Relaunch();
        prefs.SetString(DataManager::safetyNetSourcePref, c.source);
        gm().OpenAdditionalScreen("SafetyNetExpired");
        EXPECT_EQ(rally::state.currentAdditionalScreenString, "SafetyNetExpired");
        EXPECT_TRUE(Shown(gm().popUpsView.additionalScreenSafetyNetExpired)) << c.source;
        EXPECT_EQ(gm().popUpsView.additioanlScreenMessageText->text->text, c.message) << c.source;
        EXPECT_EQ(host().analytics.Count("Additional", "ShownNet"), 1) << c.source;
    }
}

TEST_F(Settings, TheNetOfferOpensAtTheEndScreenItWaitedFor) {
    // Counted in end screens: 2 means the offer skips the first one, opens at the second and does
    // not come back at the third.
    gm().promoteSafetyNetAfterThisGame = 2;
    for (int run = 1; run <= 3; ++run) {
        gm().RetryGame();
        Seconds(1.0f);
        gm().EndGame("Bounds");
        Seconds(1.5f);
        EXPECT_EQ(Shown(gm().popUpsView.additionalScreenHolder), run == 2) << "run " << run;
        // Called after every run, whether or not the offer opened, so each run starts from the
        // same state.
        gm().CloseAdditionalScreen();
        Seconds(0.6f);
    }
    EXPECT_EQ(host().analytics.Count("Additional", "ShownNet"), 1);
}

TEST_F(Settings, ConfirmingTheQuitScreenEndsTheGame) {
    // The key is only queued here; the next frame handles it and opens the quit screen.
    game.QueueBackKey();
    Frames(1);
    ASSERT_TRUE(Shown(gm().popUpsView.quitScreen));
    Click(host().scene.Find("QuitCancelButton"));
    Seconds(0.6f);
    EXPECT_FALSE(Shown(gm().popUpsView.quitScreen));
    EXPECT_FALSE(host().quitRequested);

    int rc = 0;
    // The script opens the quit screen with the back key, reads it, then quits. The last line asks
    // for a value of a game that has ended, which gives the exit code 1 and prints nothing more.
    const std::string out = RunScript(
        "store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\ntick\nback\ntick\nget GameManager.quitScreen.active\n"
        "call GameManager.QuitGame\nget GameManager.gameOn\n",
        rc);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(out, "GameManager.quitScreen.active = true\n");  // and then no game to ask
}

// ---- The real program on a durable store ----

// The program on a data dir, its console fed line by line, its output read as it comes.
class Program {
public:
    explicit Program(const std::string& dataDir) {
        int in[2], out[2];
        // Close-on-exec keeps all four pipe ends out of the child, except for the two copies made
        // by adddup2, which do not carry the flag. If the child held the write end of its own
        // input, it would never see that input end.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> args = {TABLERALLY_BINARY, "--headless", "--data-dir", dataDir, "--script", "-"};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must be complete before they are
        // taken and must not change until the spawn. The list ends with a null, as exec requires.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number and may leave the pid unspecified, so it is reset to
        // the value that the destructor skips.
        if (posix_spawn(&pid_, TABLERALLY_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up the child's ends. If it kept the write end of the output, a read
        // would never report the end after the child exits.
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Program() {
        if (in_ >= 0) close(in_);
        // The guard matters: kill with -1 would signal every process this user may signal. The
        // wait after it collects the child, so no zombie is left.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    // A copy would close the same descriptors and kill the same process a second time.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Send(const std::string& lines) { ASSERT_EQ(write(in_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size())); }
    // Reads until `text` has been printed (the console flushes before it waits for a line).
    bool WaitFor(const std::string& text) {
        // All output so far is kept and searched, so a text split over two reads is found, and one
        // that has already arrived returns at once without reading.
        while (seen_.find(text) == std::string::npos) {
            pollfd p{out_, POLLIN, 0};
            // The 20 seconds apply to each wait for more output, not to the whole call. A timeout,
            // an error or the end of the output all return false.
            if (poll(&p, 1, 20000) <= 0) return false;
            char buf[512];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) return false;
            seen_.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    void KillNow() {
        kill(pid_, SIGKILL);
        // Waiting here means the process is gone before the next one opens the same data dir. The
        // pid is then cleared, so the destructor can't signal a number that the system has given
        // to another process.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& Seen() const { return seen_; }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string seen_;
};

TEST(SettingsOnDisk, ASwitchTappedJustBeforeAKillIsThereAfterIt) {
    testing_support::TempDir scratch;
    const std::string dir = scratch.File("data");
    {
        Program first(dir);
        first.Send("store TutorialCompleted int 1\nstore VerNum int 3\nlaunch\ntick\ncall SettingsManager.OpenSettings\n"
                   "call SettingsManager.MusicOnOff\nget SettingsManager.tappedMusic\n");
        // The console runs its lines in order, so once this answer has been printed the tap before
        // it is known to be done.
        ASSERT_TRUE(first.WaitFor("SettingsManager.tappedMusic = 1\n")) << first.Seen();
        first.KillNow();  // no quit, no flush: only what each write made durable
    }
    Program second(dir);
    second.Send("launch\ntick\ncall SettingsManager.OpenSettings\nget AudioManager.listenerVolume\n"
                "get SettingsManager.musicOffHolder.active\n"
                "call SettingsManager.AudioOnOff\nget SettingsManager.audioOffHolder.active\n");
    ASSERT_TRUE(second.WaitFor("SettingsManager.audioOffHolder.active = true\n")) << second.Seen();
    // The whole output is compared. The sound is still on at volume 1 and the music is off as the
    // first process left it; then the sound is switched off too, just before the next kill.
    EXPECT_EQ(second.Seen(),
              "AudioManager.listenerVolume = 1\nSettingsManager.musicOffHolder.active = true\n"
              "SettingsManager.audioOffHolder.active = true\n");
    second.KillNow();
    Program third(dir);
    third.Send("launch\ntick\nget AudioManager.listenerVolume\nprefs\n");
    ASSERT_TRUE(third.WaitFor("prefs = ")) << third.Seen();
    // Waits for the closing brace as well, so the searches below see the complete dump and not its
    // first part.
    ASSERT_TRUE(third.WaitFor("}\n")) << third.Seen();
    EXPECT_NE(third.Seen().find("AudioManager.listenerVolume = 0\n"), std::string::npos) << third.Seen();
    // After two kills both switches read 0: the sound from the second process, the music carried
    // over from the first.
    EXPECT_NE(third.Seen().find("\"AudioOn\": 0,"), std::string::npos) << third.Seen();
    EXPECT_NE(third.Seen().find("\"MusicOn\": 0,"), std::string::npos) << third.Seen();
}

}  // namespace

namespace {

// The sound player on a bare host whose output records every play.
class SoundPlayer : public ::testing::Test {
protected:
    ~SoundPlayer() override {
        // Both are globals that outlive the fixture. Without the reset, the next test would find a
        // pointer to a destroyed player.
        AudioManager::instance = nullptr;
        rally::state.robotActive = false;
    }
    std::vector<host::PlayedSound> Played(const std::function<void(AudioManager&)>& play) {
        // Cleared first, so the list returned holds just what this one call played. It is a copy
        // and stays valid when the next call clears the record.
        sound.Clear();
        play(audio);
        return {sound.played.begin(), sound.played.end()};
    }

    host::MemoryPrefStore prefs;
    host::ManualClock clock;
    host::RecordingSound sound;
    // Built on the three members above and used by the player below, so this order of declaration
    // must stay.
    host::Host h{prefs, clock, sound};
    AudioManager audio{h};
};

TEST_F(SoundPlayer, ThePointSoundRisesWithTheScore) {
    // The pitch is 0.5 plus a fortieth of the score: 20 gives 0.5 + 0.5 = 1.0, and 100 gives 0.5 +
    // 2.5 = 3.0, with no upper limit reached by then.
    const std::pair<int, float> cases[] = {{0, 0.5f}, {20, 1.0f}, {40, 1.5f}, {100, 3.0f}};
    for (const auto& [score, pitch] : cases) {
        sound.Clear();
        audio.ScoreSound(score);
        ASSERT_EQ(sound.played.size(), 1u);
        EXPECT_EQ(sound.played[0].source, audio.scoreSource);
        EXPECT_EQ(sound.played[0].clip, audio.scoreSound);
        EXPECT_FLOAT_EQ(sound.played[0].pitch, pitch) << "score " << score;
        EXPECT_FLOAT_EQ(sound.played[0].volume, 1.0f);
    }
}

TEST_F(SoundPlayer, EachEventPlaysItsClipsAtTheirVolumes) {
    struct Case {
        const char* what;
        std::function<void(AudioManager&)> play;
        std::vector<std::pair<const std::vector<std::string>*, float>> clips;  // one of each list, at its volume
    };
    // Fixed clips are wrapped as lists of one, so the loop can treat them like the lists a clip is
    // picked from at random. The table holds pointers to these lists, so they have to outlive it.
    const std::vector<std::string> cheer{audio.cheerSound}, click{audio.buttonClip}, tab{audio.buttonTabClip},
        overlay{audio.buttonOverlay}, enemy{audio.enemyHitSound};
    const Case cases[] = {
        {"swooshes", &AudioManager::Swooshes, {{&audio.swooshes, 0.02f}}},
        {"dash", &AudioManager::DashSound, {{&audio.dashSounds, 1.0f}}},
        {"cheers", &AudioManager::Cheers, {{&cheer, 1.0f}}},
        {"click", &AudioManager::ClickSound, {{&click, 1.0f}}},
        {"tab click", &AudioManager::CickTabSound, {{&tab, 1.0f}}},
        {"overlay click", &AudioManager::ClickOverlaySound, {{&overlay, 1.0f}}},
        {"opponent's return", [](AudioManager& a) { a.EnemyHitSound(false); }, {{&enemy, 1.0f}}},
    };
    for (const Case& c : cases) {
        const std::vector<host::PlayedSound> played = Played(c.play);
        ASSERT_EQ(played.size(), c.clips.size()) << c.what;
        for (size_t k = 0; k < played.size(); ++k) {
            const auto& [list, volume] = c.clips[k];
            // Which clip of a list plays is random, so the test asks only that it belongs to the
            // list; volume and source are fixed.
            EXPECT_NE(std::find(list->begin(), list->end(), played[k].clip), list->end()) << c.what << ": " << played[k].clip;
            EXPECT_FLOAT_EQ(played[k].volume, volume) << c.what;
            EXPECT_EQ(played[k].source, audio.mainSource) << c.what;
        }
    }
    sound.Clear();
    audio.GameOverSounds(true);
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(sound.played[1].volume, 0.9f);

    const std::vector<host::PlayedSound> robot = Played([](AudioManager& a) { a.EnemyHitSound(true); });
    ASSERT_EQ(robot.size(), 2u);
    EXPECT_EQ(robot[1].clip, audio.roboHitSound);
}

TEST_F(SoundPlayer, RandomChoicesReachEveryClipOfTheirList) {
    std::set<std::string> heard;
    // Sixty draws make a miss very unlikely: with four equally likely clips, say, a given one
    // stays unheard with a chance of 0.75 to the power of 60, about 3 in 100 million. Comparing
    // sets also fails on a clip from outside the list.
    for (int k = 0; k < 60; ++k) heard.insert(Played(&AudioManager::Swooshes).at(0).clip);
    EXPECT_EQ(heard, std::set<std::string>(audio.swooshes.begin(), audio.swooshes.end()));
}

TEST_F(SoundPlayer, TheEquippedRacketsSoundAtItsVolumeAndNoneOutsideTheList) {
    audio.racketSounds = {"r0", "r1"};
    // Read side by side with the sounds: racket 1 takes the second entry of both lists, "r1" at
    // 0.4.
    audio.racketSoundVolumes = {1.0f, 0.4f};
    audio.currentRacket = 1;
    const std::vector<host::PlayedSound> played = Played(&AudioManager::RacketHitSounds);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "r1");
    EXPECT_FLOAT_EQ(played[0].volume, 0.4f);
    // One index just past the two rackets and one below zero. Either must play nothing at all, not
    // fall back to some other sound.
    for (int bad : {2, -1}) {
        audio.currentRacket = audio.currentBall = bad;
        EXPECT_TRUE(Played(&AudioManager::RacketHitSounds).empty()) << bad;
        EXPECT_TRUE(Played(&AudioManager::BounceSounds).empty()) << bad;
        EXPECT_TRUE(Played(&AudioManager::BallHitSounds).empty()) << bad;
    }
}

TEST_F(SoundPlayer, AnUnknownSwitchStateChangesNothing) {
    audio.AudioOnOff("Off");
    // The volume is still 0 from the "Off" before it; an unknown word treated as "On" would bring
    // it back to 1.
    audio.AudioOnOff("maybe");
    EXPECT_EQ(sound.listenerVolume, 0.0f);
    audio.MusicOnOff("On");
    audio.MusicOnOff("");
    EXPECT_TRUE(sound.stopped.empty());
    // One play in all, from the "On" call: the second call neither stopped the loop nor started
    // another.
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_FLOAT_EQ(sound.played[0].volume, 0.2f);
}

}  // namespace
