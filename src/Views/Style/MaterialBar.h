#pragma once

#include <QWidget>

namespace brimlet {

// A bar on the platform's ultra-thin material (drawn as the window colour at
// 75 % opacity over what scrolls beneath) with a divider along its bottom edge.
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
