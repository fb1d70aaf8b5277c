/*
 * Hosts the onboarding pages one at a time in a fixed 600 by 500 view, with a vibrant background
 * behind and a row of clickable page dots in front. setCurrentPage is the one route between pages:
 * it discards the old page, builds the next through makePage, checks the matching dot, restacks
 * the overlays and, when the view is visible, slides and fades the page in. The feature set is
 * read once on first show, handed to the features and permissions pages, and saved by
 * finishOnboarding.
 */
#include "Views/Onboarding/OnboardingView.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "Services/FeatureManager.h"
#include "Views/Onboarding/FeaturesPage.h"
#include "Views/Onboarding/MCPConfigPage.h"
#include "Views/Onboarding/PermissionsPage.h"
#include "Views/Onboarding/WelcomePage.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/VibrantBG.h"

namespace brimlet {
namespace {

constexpr int transitionMilliseconds = 350;

// A page dot: blue for the current page, faint gray otherwise.
class PageDot : public QAbstractButton {
public:
    explicit PageDot(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(8, 8);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? SystemColors::blue() : SystemColors::withOpacity(QColor(142, 142, 147), 0.3));
        painter.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

OnboardingView::OnboardingView(Environment environment, QWidget* parent)
    : QWidget(parent),
      environment_(std::move(environment)),
      background_(new VibrantBG(VibrantBG::Material::underWindowBackground, this)),
      dotsRow_(new QWidget(this)) {
    setObjectName(QStringLiteral("OnboardingView"));
    setFixedSize(600, 500);
    auto* row = new QHBoxLayout(dotsRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (int index = 0; index < pageCount; ++index) {
        auto* dot = new PageDot(dotsRow_);
        dot->setObjectName(QStringLiteral("pageDot:%1").arg(index));
        // Each lambda captures its own index, so a click jumps straight to that dot's page.
        connect(dot, &QAbstractButton::clicked, this, [this, index] { setCurrentPage(index); });
        dots_[index] = dot;
        row->addWidget(dot);
    }
    // page_ is still null here, so the welcome page appears without animation.
    setCurrentPage(0);
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    enabledFeatures_ = environment_.featureManager.enabledFeatures();
}

void OnboardingView::setCurrentPage(int index) {
    // Only replacing a page on a visible view animates; the first page and changes made while
    // hidden appear at once.
    const bool animated = page_ != nullptr && isVisible();
    currentPage_ = index;
    if (page_) {
        page_->hide();
        // deleteLater rather than delete: this is reached from the old page's own next and back
        // callbacks, which must not destroy it while they are still running.
        page_->deleteLater();
    }
    page_ = makePage(index);
    page_->setGeometry(rect());
    page_->show();
    for (int dot = 0; dot < pageCount; ++dot) dots_[dot]->setChecked(dot == index);
    // The new page is created on top, so the background is lowered and the dots raised again
    // afterwards.
    placeOverlays();
    if (animated) animateIn(page_);
}

QWidget* OnboardingView::makePage(int index) {
    // Both capture the building page's index, so page 2's next leads to 3 and its back to 1.
    auto next = [this, index] { setCurrentPage(index + 1); };
    auto back = [this, index] { setCurrentPage(index - 1); };
    switch (index) {
        case 1:
            return new FeaturesPage(enabledFeatures_, next, back, environment_.serviceManager,
                                    environment_.featureManager, environment_.defaults, this);
        case 2:
            return new PermissionsPage(
                enabledFeatures_, next, back,
                {environment_.authorizationStore, environment_.privacyDatabasePath, environment_.showFullDiskAccessHelp},
                this);
        case 3:
            return new MCPConfigPage(next, back, environment_.servicePort, this);
        case 4:
            return new CompletionPage([this] { finishOnboarding(); }, environment_.showMenuBarReminder, this);
        // Index 0 and any index outside 1 to 4 give the welcome page.
        default:
            return new WelcomePage([this] { setCurrentPage(1); }, this);
    }
}

void OnboardingView::animateIn(QWidget* page) {
    // The new page comes in from the trailing edge while fading in.
    auto* opacity = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(opacity);
    auto* group = new QParallelAnimationGroup(page);
    auto* slide = new QPropertyAnimation(page, "pos", group);
    slide->setDuration(transitionMilliseconds);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    // A third of the width to the right: 200 pixels at the fixed 600.
    slide->setStartValue(QPoint(width() / 3, 0));
    slide->setEndValue(QPoint(0, 0));
    auto* fade = new QPropertyAnimation(opacity, "opacity", group);
    fade->setDuration(transitionMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QPointer<QWidget> guarded(page);
    connect(group, &QAbstractAnimation::finished, page, [guarded] {
        // Removing the effect once fully opaque returns the page to normal painting, and Qt
        // deletes the old effect; the guard and the page as context keep a deleted page from being
        // touched.
        if (guarded) guarded->setGraphicsEffect(nullptr);
    });
    // Parented to the page, so the group and its animations go with a page that is replaced
    // mid-transition.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (page_) page_->setGeometry(rect());
    placeOverlays();
}

void OnboardingView::placeOverlays() {
    background_->setGeometry(rect());
    background_->lower();
    dotsRow_->adjustSize();
    // Centred with its bottom 24 pixels up: five 8-pixel dots with 8 spacing make the row 72 wide,
    // so x = (600 − 72) / 2 = 264.
    dotsRow_->move((width() - dotsRow_->width()) / 2, height() - 24 - dotsRow_->height());
    dotsRow_->raise();
}

void OnboardingView::finishOnboarding() {
    environment_.featureManager.setEnabledFeatures(enabledFeatures_);
    // Features are saved first; each callback is optional and skipped when empty.
    if (environment_.completeOnboarding) environment_.completeOnboarding();
    if (environment_.setPresented) environment_.setPresented(false);
}

}  // namespace brimlet
