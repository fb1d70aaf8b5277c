#pragma once

#include <QWidget>

namespace brimlet {

// A bar on the platform's material with a divider along its bottom edge. The
// material is drawn opaque in the window colour: what scrolls beneath would
// show through a translucent one unblurred, and its text would cross the
// bar's.
// At the top of a rounded popover its top corners follow the popover's.
class MaterialBar : public QWidget {
    Q_OBJECT

public:
    explicit MaterialBar(QWidget* parent = nullptr);

    void setTopCornerRadius(double radius);
    double topCornerRadius() const { return topCornerRadius_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double topCornerRadius_ = 0;
};

}  // namespace brimlet
