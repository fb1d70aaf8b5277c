#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Services/BrimletFeature.h"
#include "Views/Onboarding/CompletionPage.h"

class QAbstractButton;

namespace brimlet {

class AuthorizationStore;
class FeatureManager;
class ServiceControl;
class UserDefaults;
class VibrantBG;

// The onboarding window's root view: one page at a time (welcome, features,
// permissions, client setup, completion) over a row of five page dots, and
// the state of one onboarding run. Finishing saves the chosen features,
// records the completion and closes the window.
class OnboardingView : public QWidget {
    Q_OBJECT

public:
    static constexpr int pageCount = 5;

    // What the pages reach beyond the view.
    struct Environment {
        FeatureManager& featureManager;
        std::shared_ptr<ServiceControl> serviceManager;
        UserDefaults& defaults;
        AuthorizationStore& authorizationStore;
        std::string privacyDatabasePath;
        std::function<std::int64_t()> servicePort;
        std::function<void()> showFullDiskAccessHelp;
        CompletionPage::ShowMenuBarReminder showMenuBarReminder;
        std::function<void()> completeOnboarding;  // records the completion
        std::function<void(bool)> setPresented;    // false closes the window
    };

    explicit OnboardingView(Environment environment, QWidget* parent = nullptr);

    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    QWidget* page() const { return page_; }
    const std::set<BrimletFeature>& enabledFeatures() const { return enabledFeatures_; }
    QAbstractButton* dot(int index) const { return dots_[index]; }

    void finishOnboarding();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makePage(int index);
    void placeOverlays();
    void animateIn(QWidget* page);

    Environment environment_;
    int currentPage_ = 0;
    std::set<BrimletFeature> enabledFeatures_;
    bool appeared_ = false;
    VibrantBG* background_;
    QPointer<QWidget> page_;
    QWidget* dotsRow_;
    std::array<QAbstractButton*, pageCount> dots_{};
};

}  // namespace brimlet
