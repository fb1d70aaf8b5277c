#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

#include <QApplication>

#include "App/BrimletApp.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Logging/LoggingSystem.h"

namespace {

// Without a display the application still serves its endpoint, on Qt's
// offscreen platform.
void chooseOffscreenPlatformWithoutDisplay() {
    auto isEmpty = [](const char* name) { return !brimlet::EnvironmentSettings::value(name); };
    if (isEmpty("DISPLAY") && isEmpty("WAYLAND_DISPLAY") && isEmpty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// A write to a pipe or socket whose reader has gone (standard output or
// error read by a program that ended, a client that left) fails with EPIPE,
// which every writer handles, instead of ending the process. Set before any
// thread starts, so every thread has it; children get the default back
// (SpawnSetup).
void ignoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

// Lets the process open as many files (connections above all) as its hard
// limit allows; the usual soft limit of 1,024 is soon reached by clients.
void raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Ends the process while a tool body that could not be stopped still runs on
// an abandoned thread: no destructor may pull its state away from under it.
// Files it writes stay whole: every write goes to a temporary file first.
// Log lines still queued for the writer thread are written first, within a
// second (stderr may be a pipe nobody reads). Standard output is not flushed:
// what goes there is flushed line by line, and a full pipe must not hold the
// exit either.
[[noreturn]] void exitAbandoningWork(int status) {
    brimlet::LoggingSystem::flushBeforeExit();
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    ignoreBrokenPipes();
    chooseOffscreenPlatformWithoutDisplay();
    raiseOpenFileLimit();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("Brimlet");
    brimlet::BrimletApp brimlet;
    brimlet.launch();
    int status = QApplication::exec();
    if (!brimlet.stopServerCore()) exitAbandoningWork(status);
    return status;
}
