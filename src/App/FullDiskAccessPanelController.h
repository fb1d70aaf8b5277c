#pragma once

#include <QObject>
#include <QPointer>

#include "Platform/Logging/ComponentLogger.h"

class QWidget;

namespace brimlet {

// The Full Disk Access help panel: made on demand, brought to the front when
// it already shows, forgotten when it closes. While it shows it holds the
// regular activation policy. Main thread only.
class FullDiskAccessPanelController : public QObject {
    Q_OBJECT

public:
    static FullDiskAccessPanelController& shared();

    QWidget* window() const { return window_; }
    QObject* windowDelegate() const { return windowDelegate_; }
    bool isVisible() const { return isVisible_; }

    void showPanel();
    void hidePanel();

    // Called by the window's delegate as the window is about to close.
    void windowWillClose();

signals:
    void isVisibleChanged(bool visible);

private:
    FullDiskAccessPanelController() = default;
    void createPanel();
    void setVisible(bool visible);
    void forgetWindow();

    QPointer<QWidget> window_;
    QPointer<QObject> windowDelegate_;
    bool isVisible_ = false;
    ComponentLogger logger_{"FullDiskAccessPanelController"};
};

}  // namespace brimlet
