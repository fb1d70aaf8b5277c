#pragma once

#include <QIcon>
#include <QWidget>

namespace brimlet {

// The application's icon at 128 × 128 with rounded corners and a soft shadow,
// or the green "tree.circle.fill" symbol when there is no icon; optionally
// with a green check mark badge at its bottom-trailing corner.
class OnboardingLogo : public QWidget {
    Q_OBJECT

public:
    OnboardingLogo(double cornerRadius, bool badge, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {128, 128}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
    bool badge_;
    QIcon icon_;  // loaded once; a new icon would render the drawing again on every paint
};

}  // namespace brimlet
