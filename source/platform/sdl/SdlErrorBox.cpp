// An error box bound to the game. SDL shows its box on X11 from a child process of its
// own and waits for it, retrying through signals: a termination request would not end
// the game while the box is up, and a game killed meanwhile would leave the box behind,
// adopted by init. Here the box's process dies with the game (the parent-death signal,
// set in the child as it is forked), and SIGTERM, SIGINT or SIGHUP while it is up end the
// box, and are then passed on as they came.
#include "platform/sdl/SdlErrorBox.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace sdlplat {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// While a box is shown: the game's process, the thread showing it, and the pipe the
// box's process tells its id through. Read by the fork handlers and the signal handler.
pid_t gGame = 0;
pthread_t gShowing{};
int gIdPipe[2] = {-1, -1};
volatile sig_atomic_t gBoxProcess = 0;
volatile sig_atomic_t gAsked = 0;  // the ending signal that came while the box was up

bool showingHere() { return gGame != 0 && pthread_equal(pthread_self(), gShowing) != 0; }

// In the box's process, right after the fork: only async-signal-safe calls.
void inBox() {
    if (!showingHere()) return;
    // An ending signal ended the box before: SDL would go on to its next kind of box.
    if (gAsked != 0) ::_exit(1);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != gGame) ::_exit(1);  // the game ended before the line above
    for (const int s : kEndingSignals) ::signal(s, SIG_DFL);
    const pid_t self = ::getpid();
    const ssize_t written = ::write(gIdPipe[1], &self, sizeof self);
    static_cast<void>(written);
    ::close(gIdPipe[0]);
    ::close(gIdPipe[1]);
}

// In the game, right after the fork: the box's id, once its process has told it (or
// has ended, which closes the pipe).
void inGame() {
    if (!showingHere()) return;
    ::close(gIdPipe[1]);
    gIdPipe[1] = -1;
    pid_t box = 0;
    ssize_t got = 0;
    do {
        got = ::read(gIdPipe[0], &box, sizeof box);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof box)) return;
    gBoxProcess = box;
    if (gAsked != 0) ::kill(box, SIGKILL);
}

void onEndingSignal(int signal) {
    gAsked = signal;
    const pid_t box = gBoxProcess;
    if (box > 0) ::kill(box, SIGKILL);
}

// SDL's box on X11 shows each line of the message whole, however long: lines are broken
// between words to at most this many characters (a word longer than that stays whole).
constexpr size_t kBoxLineChars = 72;

// Characters, not bytes, of UTF-8 text.
size_t charsIn(const std::string& text) {
    size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

std::string wrapped(const std::string& message) {
    std::string out;
    size_t lineStart = 0;
    while (lineStart <= message.size()) {
        size_t lineEnd = message.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = message.size();
        std::string line;
        size_t at = lineStart;
        while (at < lineEnd) {
            size_t wordEnd = message.find(' ', at);
            if (wordEnd == std::string::npos || wordEnd > lineEnd) wordEnd = lineEnd;
            const std::string word = message.substr(at, wordEnd - at);
            if (!line.empty() && charsIn(line) + 1 + charsIn(word) > kBoxLineChars) {
                out += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
            at = wordEnd + 1;
        }
        out += line;
        if (lineEnd == message.size()) break;
        out += "\n";
        lineStart = lineEnd + 1;
    }
    return out;
}

void installForkHandlers() {
    static const bool installed = ::pthread_atfork(nullptr, inGame, inBox) == 0;
    static_cast<void>(installed);
}

}  // namespace

int fShowBoundErrorBox(const char* title, const char* message, SDL_Window* window) {
    installForkHandlers();
    if (::pipe2(gIdPipe, O_CLOEXEC) != 0) gIdPipe[0] = gIdPipe[1] = -1;
    gAsked = 0;
    gBoxProcess = 0;
    struct sigaction ending {};
    ending.sa_handler = onEndingSignal;
    sigemptyset(&ending.sa_mask);
    struct sigaction before[3];
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &ending, &before[i]);
    gShowing = pthread_self();
    gGame = gIdPipe[0] >= 0 ? ::getpid() : 0;

    const std::string text = wrapped(message != nullptr ? message : "");
    const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), window);

    gGame = 0;
    gBoxProcess = 0;
    for (int& fd : gIdPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &before[i], nullptr);
    // What the game does on the signal (SDL's quit, the hang-up handler, the default end)
    // happens now, as if it had come after the box.
    if (gAsked != 0) ::raise(gAsked);
    return shown == 0 || gAsked != 0 ? 0 : -1;
}

}  // namespace sdlplat
