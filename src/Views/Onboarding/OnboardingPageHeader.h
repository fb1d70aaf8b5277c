#pragma once

#include <QWidget>

class QLabel;

namespace brimlet {

// The header of an onboarding page: a large bold title over a centred
// secondary line, 24 points below the top and 12 above the content.
class OnboardingPageHeader : public QWidget {
    Q_OBJECT

public:
    OnboardingPageHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // Replaces the secondary line.
    void setSubtitle(const QString& subtitle);

private:
    QLabel* subtitle_;
};

}  // namespace brimlet
