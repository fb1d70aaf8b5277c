#pragma once

#include <vector>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <xcb/xcb.h>

namespace brimlet {

// Tells when a program's window comes up while Brimlet's popovers are open,
// or one made while they were open comes up within moments (awesome may
// close them first, giving the keyboard back to the window that had it): a
// program the user started (or brought back) meanwhile, which is where the
// user went. Some window managers give it nothing while the popovers hold
// the keyboard (awesome, jwm), others only as the pointer comes onto it
// (twm): once the popovers closed for it, it is handed the keyboard. X11
// only; elsewhere it never signals. Main thread only.
class StartedProgramWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit StartedProgramWatcher(QObject* parent = nullptr);
    ~StartedProgramWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void programCameUp();

private:
    struct MadeWindow {
        xcb_window_t window;
        QElapsedTimer since;
    };

    void windowMade(xcb_window_t window);
    void windowMapped(xcb_window_t topLevel, bool popoversWereOpen);
    bool madeJustNow(xcb_window_t window);

    bool watching_ = false;
    // The top-level windows made while the popovers were open, latest last.
    std::vector<MadeWindow> made_;
};

}  // namespace brimlet
