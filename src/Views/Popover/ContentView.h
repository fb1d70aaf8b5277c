#pragma once

#include <functional>

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include "Views/Popover/MoreOptionsView.h"

namespace brimlet {

class BarIconButton;
class FeatureManager;
class MCPServiceDetailsView;
class MCPServiceManager;
class MCPServiceView;
class QuitButtonView;

// The popover's root view, 320 wide: one panel at a time. The main panel
// holds the service row above a bar (options button, "Brimlet v1.0(1)" which
// opens the About window, quit button); the options panel holds a back
// button and the options rows; the details panel (made anew each time) lists
// the feature groups. Panels switch with a spring of response 0.35 s and
// damping 0.85: main and options slide and fade towards their edges, the
// details panel fades in above both.
class ContentView : public QWidget {
    Q_OBJECT

public:
    enum class Panel { main, options, details };
    static constexpr int fixedWidth = 320;

    // The models the panels show and the windows they open.
    struct Environment {
        MCPServiceManager& serviceManager;
        FeatureManager& featureManager;
        std::function<void()> showAboutWindow;
        MoreOptionsView::Environment options;
        // What the quit button's "Quit" calls; unset: the application's quit.
        std::function<void()> quit{};
    };

    explicit ContentView(Environment environment, QWidget* parent = nullptr);

    bool showOptions() const { return showOptions_; }
    bool showMCPDetails() const { return showMCPDetails_; }
    // Details wins over options, options over main.
    Panel currentPanel() const;

    void toggleOptions();
    void setShowMCPDetails(bool show);

    // Whether panel switches animate (tests and screenshots turn this off).
    void setAnimated(bool animated);

    static QString versionButtonText();

    QWidget* mainPanel() const { return mainPanel_; }
    QWidget* optionsPanel() const { return optionsPanel_; }
    QWidget* detailsPanel() const { return detailsPanel_; }
    MCPServiceView* serviceView() const { return serviceView_; }
    MoreOptionsView* moreOptionsView() const { return moreOptions_; }
    QuitButtonView* quitButtonView() const { return quitButton_; }
    BarIconButton* optionsButton() const { return optionsButton_; }
    BarIconButton* backButton() const { return backButton_; }
    QAbstractButton* versionButton() const { return versionButton_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeMainPanel(std::function<void()> showAboutWindow);
    QWidget* makeOptionsPanel(MoreOptionsView::Environment options);
    QWidget* panelWidget(Panel panel) const;
    void switchPanels(Panel from, Panel to);
    // A panel's own animations (its cards' appearing) are not its slides.
    static QString slideName();
    static void stopSlides(QWidget* panel);
    void slide(QWidget* panel, int fromX, int toX, double fromOpacity, double toOpacity, bool hideAtEnd);
    void rotateGear(double degrees);
    void fitHeight();
    static int panelHeight(const QWidget* panel);
    static bool hasInnerEffect(const QWidget* panel);

    MCPServiceManager& serviceManager_;
    FeatureManager& featureManager_;
    bool showOptions_ = false;
    bool showMCPDetails_ = false;
    bool animated_ = true;
    QWidget* mainPanel_;
    QWidget* optionsPanel_;
    QPointer<QWidget> detailsPanel_;
    MCPServiceView* serviceView_ = nullptr;
    MoreOptionsView* moreOptions_ = nullptr;
    QuitButtonView* quitButton_ = nullptr;
    BarIconButton* optionsButton_ = nullptr;
    BarIconButton* backButton_ = nullptr;
    QAbstractButton* versionButton_ = nullptr;
};

}  // namespace brimlet
