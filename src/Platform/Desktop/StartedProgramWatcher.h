#pragma once

#include <cstdint>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <xcb/xcb.h>

namespace brimlet {

// Tells when a program's window comes up while Brimlet's popovers are open,
// or one made while they were open comes up within moments after (awesome
// may close them first, giving the keyboard back to the window that had
// it): perhaps a program the user started meanwhile. Facts only: whether it
// is where the user went is the keyboard's owner's to decide. X11 only;
// elsewhere it never signals. Main thread only.
class StartedProgramWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit StartedProgramWatcher(QObject* parent = nullptr);
    ~StartedProgramWatcher() override;

    // Whether any of Brimlet's popovers (or cards over them) is open.
    static bool popoversOpen();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The windows made while the popovers were open count no longer (the
    // user went on elsewhere since they closed).
    void forgetMade() { made_.clear(); }

signals:
    // `program`, a program's window that takes the keyboard, came up in the
    // top-level window `topLevel`, while the popovers were open or after
    // they closed; `madeWhileOpen` when it was made while they were open.
    void programCameUp(std::uint32_t topLevel, std::uint32_t program, bool popoversWereOpen, bool madeWhileOpen);

private:
    struct MadeWindow {
        xcb_window_t window;
        QElapsedTimer since;
    };

    void windowMade(xcb_window_t window);
    void windowMapped(xcb_window_t topLevel, bool popoversWereOpen);
    void madeWindowMapped(xcb_window_t window, bool popoversWereOpen);
    bool madeJustNow(xcb_window_t window);
    bool wasMade(xcb_window_t window) const;

    bool watching_ = false;
    // The top-level windows made while the popovers were open, latest last.
    std::vector<MadeWindow> made_;
};

}  // namespace brimlet
