// The window among other X clients (run under Xvfb, with no window manager or a simple
// one): focus taken by another client's window, minimising, and error boxes with and
// without a session.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/Platform.h"
#include "platform/PlatformShell.h"
#include "support/BoundedRun.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kTitle = "morvane window state check";

// The window of that title, waiting up to 5 s for it; "" when none came.
std::string findWindow(const std::string& title) {
    return fRunBounded(std::string(X_PROBE) + " find '" + title + "'", 10).out;
}

// Runs the message loop until the window's activity reads `active`, for at most 2 s.
bool waitActive(bool active) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < end) {
        ProcessMessage();
        if (PlatformIsWindowActive() == active) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Another X client's window, there for one test.
class OtherClient {
public:
    explicit OtherClient(const char* title) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(X_PROBE, X_PROBE, "window", title, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        id_ = findWindow(title);
    }
    ~OtherClient() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    const std::string& id() const { return id_; }

private:
    pid_t pid_ = -1;
    std::string id_;
};

class FocusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under tests/support/with-xvfb.sh";
        SetMainWindowText(kTitle);
        ASSERT_EQ(PlatformInit(), 0);
        for (int i = 0; i < 10; ++i) {
            ProcessMessage();
            ScreenFlip();
        }
    }
    static void TearDownTestSuite() { PlatformEnd(); }
    void SetUp() override {
        game_ = findWindow(kTitle);
        ASSERT_FALSE(game_.empty()) << "no window titled '" << kTitle << "'";
        // Under a window manager (with-xvfb.sh --wm names it), the tests only mean
        // something while it runs and has framed the game's window.
        if (const char* wm = std::getenv("MORVANE_WM")) {
            EXPECT_EQ(fRunBounded(std::string(X_PROBE) + " wm --now", 10).out, wm)
                << "the window manager is not running";
            EXPECT_EQ(fRunBounded(std::string(X_PROBE) + " framed " + game_, 10).out, "framed")
                << "the window manager has not taken the game's window";
        }
        ASSERT_TRUE(
            fWaitFor("the game's window to be mapped", "xdotool windowmap --sync " + game_));
        ASSERT_TRUE(
            fWaitFor("the game's window to take the focus", "xdotool windowfocus --sync " + game_));
        ASSERT_TRUE(waitActive(true)) << "focused";
    }
    std::string game_;
};

TEST_F(FocusTest, FocusMovedToAnotherClientsWindowAndBack) {
    OtherClient other("morvane other client");
    ASSERT_FALSE(other.id().empty()) << "the other client's window did not come";
    ASSERT_TRUE(fWaitFor("the other client's window to take the focus",
                         "xdotool windowfocus --sync " + other.id()));
    EXPECT_TRUE(waitActive(false)) << "another window has the keyboard";
    ASSERT_TRUE(fWaitFor("the game's window to take the focus back",
                         "xdotool windowfocus --sync " + game_));
    EXPECT_TRUE(waitActive(true)) << "the keyboard is back";
}

TEST_F(FocusTest, MinimisedByUnmappingOrByTheWindowManagersStateIsInactive) {
    struct Case {
        const char* how;
        std::string hide;
        std::string show;
    };
    const Case cases[] = {
        // Without a window manager, or one that unmaps minimised windows.
        {"unmapped", "xdotool windowunmap --sync " + game_, "xdotool windowmap --sync " + game_},
        // A compositing manager that keeps the window mapped.
        {"state", std::string(X_PROBE) + " wm-hide " + game_,
         std::string(X_PROBE) + " wm-show " + game_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(fWaitFor("the game's window to be minimised", c.hide));
        EXPECT_TRUE(waitActive(false)) << "minimised";
        ASSERT_TRUE(fWaitFor("the game's window to be restored", c.show));
        ASSERT_TRUE(
            fWaitFor("the game's window to take the focus", "xdotool windowfocus --sync " + game_));
        EXPECT_TRUE(waitActive(true)) << "restored";
    }
}

constexpr const char* kBoxNeeds = "SDL's X11 box draws with the core X fonts (xfonts-base)";

// An error box, closed by a person pressing Return on it. Answers the box's result, 99
// when no box came up within 5 s, 98 when it did not close within 5 s of the key.
int showAndDismissBox(const char* title) {
    auto result = std::make_shared<std::promise<int>>();
    std::future<int> box = result->get_future();
    std::thread([title, result] {
#ifdef __SANITIZE_ADDRESS__
        // SDL keeps a little of every box it showed; the game shows one and ends.
        __lsan_disable();
#endif
        result->set_value(PlatformShowErrorBox(title, "The test's message."));
    }).detach();
    const std::string id = findWindow(title);
    if (id.empty()) {
        if (box.wait_for(std::chrono::seconds(1)) == std::future_status::ready) return box.get();
        return 99;  // blocked with no box to be seen: left behind, the process ends it
    }
    for (int i = 0; i < 50; ++i) {
        fRunBounded("xdotool windowfocus --sync " + id + " key --window " + id + " Return", 5);
        if (box.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
    }
    if (box.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return 98;
    return box.get();
}

TEST(ErrorBoxTest, ShownWithoutASessionAfterAFailedOneAndOverTheWindow) {
    // Never started.
    EXPECT_EQ(showAndDismissBox("morvane box before start"), 0) << kBoxNeeds;

    // Failed to start: no font for the game's texts.
    const auto dir =
        std::filesystem::temp_directory_path() / ("morvane_box_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "none");
    const std::string conf = (dir / "fonts.conf").string();
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig><dir>" << (dir / "none").string()
                        << "</dir><cachedir>" << (dir / "cache").string()
                        << "</cachedir></fontconfig>\n";
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PlatformInit(), -1);
    ::testing::internal::GetCapturedStderr();
    ::unsetenv("FONTCONFIG_FILE");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(showAndDismissBox("morvane box after a failed start"), 0) << kBoxNeeds;

    // Over the game's full-screen window: the box comes up where it can be seen.
    ASSERT_EQ(PlatformInit(), 0);
    SPlatformOptions options = PlatformGetOptions();
    options.fullscreen = true;
    PlatformSetOptions(options);
    ProcessMessage();
    EXPECT_EQ(showAndDismissBox("morvane box over the game"), 0) << kBoxNeeds;
    EXPECT_FALSE(PlatformGetOptions().fullscreen);
    PlatformEnd();
}

}  // namespace
