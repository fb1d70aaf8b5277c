#pragma once

#include <QAbstractButton>

namespace brimlet {

// A small on/off switch (the mini control size): a capsule track with a
// round knob that slides to the trailing end when on.
class MiniSwitch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double knobPosition READ knobPosition WRITE setKnobPosition)

public:
    explicit MiniSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {26, 15}; }
    double knobPosition() const { return knobPosition_; }
    void setKnobPosition(double position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void moveKnob(bool animated);

    double knobPosition_ = 0;
};

}  // namespace brimlet
