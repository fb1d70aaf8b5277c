#pragma once

#include <QAbstractButton>

namespace brimlet {

// The popover bar's small square buttons (options, back, quit): a symbol in
// a 24 x 24 tile with radius 8, an outline of primary at 10 % and a fill of
// the window background at 60 %. The symbol can be turned about its centre.
class BarIconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double rotation READ rotation WRITE setRotation)

public:
    static constexpr int side = 24;

    explicit BarIconButton(const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    double rotation() const { return rotation_; }  // degrees
    void setRotation(double degrees);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    double rotation_ = 0;
};

}  // namespace brimlet
