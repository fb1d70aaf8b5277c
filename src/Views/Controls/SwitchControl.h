#pragma once

#include <QAbstractButton>

class QVariantAnimation;

namespace brimlet {

// An on/off switch at the platform's mini control size (26 × 15): a capsule
// track, its colour running from the primary colour at `offOpacity` to blue,
// and a round white knob that slides to the trailing end when on (0.15 s).
// Subclasses decide when the knob moves.
class SwitchControl : public QAbstractButton {
    Q_OBJECT

public:
    struct Look {
        double offOpacity;
        bool outlinedTrack;  // a hairline in the primary colour at 15 % around the track
    };

    QSize sizeHint() const override { return {26, 15}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    double knobPosition() const { return knobPosition_; }

protected:
    SwitchControl(Look look, QWidget* parent);

    // Moves the knob to the trailing (`on`) or leading end, sliding when `animated`.
    void moveKnob(bool on, bool animated);
    void paintEvent(QPaintEvent* event) override;

private:
    void setKnobPosition(double position);

    Look look_;
    double knobPosition_ = 0;
    QVariantAnimation* animation_;
};

}  // namespace brimlet
