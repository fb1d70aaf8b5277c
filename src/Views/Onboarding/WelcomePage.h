#pragma once

#include <functional>

#include <QWidget>

namespace brimlet {

// The onboarding's first page: the logo, the welcome and "Begin Setup".
class WelcomePage : public QWidget {
    Q_OBJECT

public:
    explicit WelcomePage(std::function<void()> onNext, QWidget* parent = nullptr);
};

}  // namespace brimlet
