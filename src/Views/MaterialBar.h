#pragma once

#include <QWidget>

namespace brimlet {

// A bar on the platform's ultra-thin material (drawn as the window colour at
// 75 % opacity over what scrolls beneath) with a divider along its bottom edge.
class MaterialBar : public QWidget {
    Q_OBJECT

public:
    explicit MaterialBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brimlet
