#include <cstdlib>

#include <QApplication>

#include "App/BrimletApp.h"

namespace {

// Without a display the application still serves its endpoint, on Qt's
// offscreen platform.
void chooseOffscreenPlatformWithoutDisplay() {
    auto isEmpty = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    if (isEmpty("DISPLAY") && isEmpty("WAYLAND_DISPLAY") && isEmpty("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace

int main(int argc, char** argv) {
    chooseOffscreenPlatformWithoutDisplay();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName("Brimlet");
    brimlet::BrimletApp brimlet;
    brimlet.launch();
    return QApplication::exec();
}
