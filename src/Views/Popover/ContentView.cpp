/*
 * Hosts up to three panel widgets stacked at the origin of a fixed-width container and shows one
 * at a time. Two flags pick the current panel; each change notes the panel before, flips a flag
 * and passes both to switchPanels. switchPanels shows the incoming panel, orders the panels in z
 * and sizes the container to the incoming height. When animated it then runs slide groups and
 * hides the outgoing panel after the spring's duration. An event filter on each panel refits the
 * height when the current panel's layout changes.
 */
#include "Views/Popover/ContentView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Platform/Desktop/ShellResources.h"
#include "Services/LoggingConfiguration.h"
#include "Views/Popover/BarIconButton.h"
#include "Views/Popover/MCPServiceDetailsView.h"
#include "Views/Popover/MCPServiceView.h"
#include "Views/Popover/MoreOptionsView.h"
#include "Views/Popover/QuitButtonView.h"
#include "Views/Style/SpringEasing.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// The version text as a plain button: monospaced 12, tertiary, a pointing
// hand while hovered.
class VersionButton : public QPushButton {
public:
    // The text colour is primary at 30 %; the style sheet strips frame, padding and background so
    // only the text shows.
    explicit VersionButton(const QString& text) : QPushButton(text) {
        setFlat(true);
        setFont(ViewFonts::monospaced(12));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        QPalette colors = palette();
        colors.setColor(QPalette::ButtonText, SystemColors::withOpacity(SystemColors::primary(colors), 0.3));
        setPalette(colors);
        setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    }
};

}  // namespace

// The main panel must be built before the quit terminator is set, since building it creates
// quitButton_; the filters let eventFilter see each panel's layout requests.
ContentView::ContentView(Environment environment, QWidget* parent)
    : QWidget(parent), serviceManager_(environment.serviceManager), featureManager_(environment.featureManager) {
    ShellResources::ensureLoaded();
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(fixedWidth);
    mainPanel_ = makeMainPanel(std::move(environment.showAboutWindow));
    if (environment.quit) quitButton_->setTerminator(std::move(environment.quit));
    optionsPanel_ = makeOptionsPanel(std::move(environment.options));
    optionsPanel_->hide();
    mainPanel_->installEventFilter(this);
    optionsPanel_->installEventFilter(this);
    fitHeight();
}

// Joins the name, " v", the version, "(", the build and ")", with no space before the parenthesis:
// "App", "2.1" and "7" give "App v2.1(7)".
QString ContentView::versionButtonText() {
    return QString::fromStdString(LoggingConfiguration::appName()) + QStringLiteral(" v") +
           QString::fromStdString(LoggingConfiguration::appVersion()) + QStringLiteral("(") +
           QString::fromStdString(LoggingConfiguration::buildNumber()) + QStringLiteral(")");
}

QWidget* ContentView::makeMainPanel(std::function<void()> showAboutWindow) {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    serviceView_ = new MCPServiceView(serviceManager_, featureManager_);
    column->addWidget(serviceView_);
    // The signal flips the flag, so the same signal both opens and closes the details panel.
    connect(serviceView_, &MCPServiceView::detailsToggled, this, [this] { setShowMCPDetails(!showMCPDetails_); });

    auto* bar = new QHBoxLayout();
    optionsButton_ = new BarIconButton(QStringLiteral("gearshape"));
    optionsButton_->setToolTip(QStringLiteral("Options"));
    connect(optionsButton_, &QAbstractButton::clicked, this, &ContentView::toggleOptions);
    versionButton_ = new VersionButton(versionButtonText());
    // The callback moves into the lambda; if it is empty, the click does nothing.
    connect(versionButton_, &QAbstractButton::clicked, this, [showAboutWindow = std::move(showAboutWindow)] {
        if (showAboutWindow) showAboutWindow();
    });
    quitButton_ = new QuitButtonView();
    // Equal stretches on both sides keep the version text centred between the gear and quit
    // buttons.
    bar->addWidget(optionsButton_);
    bar->addStretch(1);
    bar->addWidget(versionButton_);
    bar->addStretch(1);
    bar->addWidget(quitButton_);
    column->addLayout(bar);
    return panel;
}

QWidget* ContentView::makeOptionsPanel(MoreOptionsView::Environment options) {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    auto* top = new QHBoxLayout();
    backButton_ = new BarIconButton(QStringLiteral("arrow.uturn.backward"));
    backButton_->setToolTip(QStringLiteral("Back"));
    // Back uses the same toggle as the gear, so either one flips the flag and turns the gear.
    connect(backButton_, &QAbstractButton::clicked, this, &ContentView::toggleOptions);
    top->addWidget(backButton_);
    top->addStretch(1);
    column->addLayout(top);
    moreOptions_ = new MoreOptionsView(std::move(options));
    column->addWidget(moreOptions_);
    return panel;
}

ContentView::Panel ContentView::currentPanel() const {
    if (showMCPDetails_) return Panel::details;
    if (showOptions_) return Panel::options;
    return Panel::main;
}

// The details entry may be null when no details view exists; the final return covers values
// outside the enum.
QWidget* ContentView::panelWidget(Panel panel) const {
    switch (panel) {
    case Panel::main: return mainPanel_;
    case Panel::options: return optionsPanel_;
    case Panel::details: return detailsPanel_;
    }
    return mainPanel_;
}

void ContentView::setAnimated(bool animated) {
    animated_ = animated;
    moreOptions_->setAnimated(animated);
}

void ContentView::toggleOptions() {
    // While details shows, the panel before and after is details both times, so switchPanels
    // returns early but the flag and gear still change.
    const Panel before = currentPanel();
    showOptions_ = !showOptions_;
    rotateGear(showOptions_ ? 90 : 0);
    switchPanels(before, currentPanel());
}

void ContentView::setShowMCPDetails(bool show) {
    // Returning on no change keeps a second details view from being built over the first.
    if (show == showMCPDetails_) return;
    const Panel before = currentPanel();
    showMCPDetails_ = show;
    if (show) {
        // Each opening makes a new details view; closing schedules it for deletion.
        auto* details = new MCPServiceDetailsView(serviceManager_, featureManager_, this);
        connect(details, &MCPServiceDetailsView::backRequested, this, [this] { setShowMCPDetails(false); });
        // The filter lets its layout requests refit the container height.
        details->installEventFilter(this);
        detailsPanel_ = details;
    }
    switchPanels(before, currentPanel());
}

void ContentView::switchPanels(Panel from, Panel to) {
    if (from == to) return;
    QWidget* leaving = panelWidget(from);
    QWidget* coming = panelWidget(to);
    const bool detailsLeaving = from == Panel::details;
    // Only a details view is deleted; main and options are just hidden and have their fade
    // removed.
    auto finishLeaving = [this, leaving, detailsLeaving] {
        if (!leaving) return;
        leaving->hide();
        stopSlides(leaving);
        leaving->setGraphicsEffect(nullptr);
        if (detailsLeaving && leaving != detailsPanel_) leaving->deleteLater();
    };
    // Clearing this first keeps the leaving details view from being raised above the incoming
    // panel below.
    if (detailsLeaving) detailsPanel_ = nullptr;
    coming->setGeometry(0, 0, fixedWidth, panelHeight(coming));
    coming->show();
    // Details above options above main while two panels overlap.
    mainPanel_->lower();
    if (optionsPanel_->isVisible()) optionsPanel_->raise();
    if (detailsPanel_) detailsPanel_->raise();
    // currentPanel already equals the target here, so the container takes the incoming height at
    // once.
    fitHeight();
    if (!animated_) {
        finishLeaving();
        return;
    }
    const bool mainToOptions = from == Panel::main && to == Panel::options;
    const bool optionsToMain = from == Panel::options && to == Panel::main;
    if (mainToOptions || optionsToMain) {
        const int direction = mainToOptions ? 1 : -1;
        // From main to options, direction 1 moves main from 0 to -320 while fading it out, and
        // options from 320 to 0 while fading it in; the reverse uses -1.
        slide(leaving, 0, -direction * fixedWidth, 1, 0, true);
        slide(coming, direction * fixedWidth, 0, 0, 1, false);
    } else {
        // Any switch involving details fades in place without moving; the leaving panel may be
        // null.
        slide(coming, 0, 0, 0, 1, false);
        if (leaving) slide(leaving, 0, 0, 1, 0, true);
    }
    // With this as context, the timer is dropped if the view is destroyed first.
    QTimer::singleShot(SpringEasing::panelDurationMilliseconds, this, finishLeaving);
}

// findChildren searches all descendants, not just direct children.
bool ContentView::hasInnerEffect(const QWidget* panel) {
    for (const QWidget* child : panel->findChildren<QWidget*>())
        if (child->graphicsEffect() != nullptr) return true;
    return false;
}

QString ContentView::slideName() { return QStringLiteral("panelSlide"); }

void ContentView::stopSlides(QWidget* panel) {
    // A slide's fade animates the panel's effect: it must end before the
    // effect goes (stopping deletes it).
    const auto slides = panel->findChildren<QParallelAnimationGroup*>(slideName(), Qt::FindDirectChildrenOnly);
    for (auto* running : slides) running->stop();
}

void ContentView::slide(QWidget* panel, int fromX, int toX, double fromOpacity, double toOpacity, bool hideAtEnd) {
    stopSlides(panel);
    // Parenting the group to the panel is what lets stopSlides find it.
    auto* group = new QParallelAnimationGroup(panel);
    group->setObjectName(slideName());
    auto* move = new QPropertyAnimation(panel, "pos");
    move->setStartValue(QPoint(fromX, 0));
    move->setEndValue(QPoint(toX, 0));
    group->addAnimation(move);
    // Graphics effects do not nest: a panel whose rows or cards fade in by
    // themselves moves without a fade of its own.
    if (!hasInnerEffect(panel)) {
        auto* fade = new QGraphicsOpacityEffect(panel);
        fade->setOpacity(fromOpacity);
        panel->setGraphicsEffect(fade);
        auto* opacity = new QPropertyAnimation(fade, "opacity");
        opacity->setStartValue(fromOpacity);
        opacity->setEndValue(toOpacity);
        group->addAnimation(opacity);
    } else if (hideAtEnd) {
        // Any effect the panel still carries is removed at once, since an effect on the panel
        // would not nest with its children's effects.
        panel->setGraphicsEffect(nullptr);
    }
    for (int index = 0; index < group->animationCount(); ++index) {
        // Every animation added above is a QPropertyAnimation, so the cast holds.
        auto* animation = static_cast<QPropertyAnimation*>(group->animationAt(index));
        animation->setDuration(SpringEasing::panelDurationMilliseconds);
        animation->setEasingCurve(SpringEasing::panelSwitch());
    }
    connect(group, &QAbstractAnimation::finished, panel, [panel, hideAtEnd] {
        // Incoming panels drop their fade when done; outgoing ones keep it at zero until
        // finishLeaving hides them.
        if (!hideAtEnd) panel->setGraphicsEffect(nullptr);
    });
    // The group deletes itself whether it finishes or is stopped by stopSlides.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void ContentView::rotateGear(double degrees) {
    if (!animated_) {
        optionsButton_->setRotation(degrees);
        return;
    }
    auto* turn = new QPropertyAnimation(optionsButton_, "rotation", optionsButton_);
    turn->setDuration(SpringEasing::panelDurationMilliseconds);
    // With no start value, the turn starts from the current angle, so reversing mid-turn continues
    // smoothly.
    turn->setEndValue(degrees);
    turn->setEasingCurve(SpringEasing::panelSwitch());
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize ContentView::sizeHint() const {
    QWidget* panel = panelWidget(currentPanel());
    // If the current panel has no widget, the hint height is 0.
    return {fixedWidth, panel ? panelHeight(panel) : 0};
}

int ContentView::panelHeight(const QWidget* panel) {
    // A panel of fixed height (the details page) keeps it whatever its
    // layout would hint.
    return qBound(panel->minimumHeight(), panel->sizeHint().height(), panel->maximumHeight());
}

void ContentView::fitHeight() {
    QWidget* panel = panelWidget(currentPanel());
    if (!panel) return;
    const int height = panelHeight(panel);
    panel->resize(fixedWidth, height);
    // Fixing the container height makes it follow the current panel exactly, both up and down.
    setFixedHeight(height);
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    // Layout changes in hidden panels are ignored; switchPanels refits the height when one becomes
    // current.
    if (event->type() == QEvent::LayoutRequest && watched == panelWidget(currentPanel())) fitHeight();
    return QWidget::eventFilter(watched, event);
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // On resize, visible panels are held at the fixed width and keep their own heights.
    for (QWidget* panel : {mainPanel_, optionsPanel_, detailsPanel_.data()})
        if (panel && panel->isVisible()) panel->resize(fixedWidth, panel->height());
}

}  // namespace brimlet
