#pragma once

#include <cstdint>

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace brimlet {

// Tells when another program takes the keyboard from Brimlet, as the X server
// reports it to Brimlet itself: one of Brimlet's windows loses the input
// focus, and the focus is then on a window that is none of Brimlet's (the
// user clicked another program, the window manager activated one, a new
// window came up and took it, the pointer went onto one under focus
// following the pointer). Whatever the window manager tells of its active
// window. A fact only: what it means is the keyboard's owner's to decide.
// X11 only; elsewhere it never signals. Main thread only.
class ForeignFocusWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit ForeignFocusWatcher(QObject* parent = nullptr);
    ~ForeignFocusWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // `focus` is the X input focus now.
    void otherProgramTookTheKeyboard(std::uint32_t focus);

private:
    void checkTheFocus();

    bool watching_ = false;
    bool checkQueued_ = false;
};

}  // namespace brimlet
