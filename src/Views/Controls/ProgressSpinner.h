#pragma once

#include <QWidget>

class QTimer;

namespace brimlet {

// An indeterminate progress indicator: a ring of fading spokes turning while
// the widget is shown. `scale` shrinks the drawing inside its frame (the
// service row draws the platform's 32-point spinner at 0.3 in a 16 × 16 frame).
class ProgressSpinner : public QWidget {
    Q_OBJECT

public:
    explicit ProgressSpinner(double scale = 1.0, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double scale_;
    int step_ = 0;
    QTimer* timer_;
};

}  // namespace brimlet
