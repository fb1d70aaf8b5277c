#pragma once

#include <QObject>
#include <QPointer>

#include "Platform/Logging/ComponentLogger.h"

class QWidget;

namespace brimlet {

// The About window: built once, shown on demand centred on the screen under
// the pointer with a 0.2 s fade, hidden by its own close button. It does not
// change the activation policy.
class AboutWindowController : public QObject {
    Q_OBJECT

public:
    static AboutWindowController& shared();

    QWidget* window() const { return window_; }
    void showAboutWindow();
    void close();

private:
    AboutWindowController();

    QPointer<QWidget> window_;
    ComponentLogger logger_{"AboutWindowController"};
};

}  // namespace brimlet
