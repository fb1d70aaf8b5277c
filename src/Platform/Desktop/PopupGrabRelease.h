#pragma once

#include <QObject>

namespace brimlet {

// While one lives, no popup holds the pointer or the keyboard (PopupGrab):
// it lets the grab go when made, and again after each popup that opens or
// closes meanwhile, since Qt grabs anew then. Lives on the GUI thread.
class PopupGrabRelease : public QObject {
    Q_OBJECT

public:
    explicit PopupGrabRelease(QObject* parent = nullptr);
    ~PopupGrabRelease() override;

signals:
    // A popup opened or closed: the keyboard may have moved to it or from it.
    void popupsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace brimlet
