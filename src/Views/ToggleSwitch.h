#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace brimlet {

// A switch at the platform's mini control size (26 × 15). It shows the value
// its owner sets with setOn() and keeps no position of its own: a click only
// emits toggledByUser() with the requested value, and the owner decides what
// the switch shows next.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

    QSize sizeHint() const override { return QSize(26, 15); }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The user asked for `on`.
    void toggledByUser(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool on_ = false;
    double knobPosition_ = 0;
    QVariantAnimation* animation_;
};

}  // namespace brimlet
