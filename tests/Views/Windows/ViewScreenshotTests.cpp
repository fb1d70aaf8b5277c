/*
 * Renders the popover's views offscreen and writes each as a PNG: service rows in five states, the
 * details panel stopped and running, feature cards with their tools popovers, the manual setup
 * popover, the onboarding tools popover and the button presets. Each test builds its widget, shows
 * it, and lets events or an animation settle before grabbing it. `save` checks every picture
 * against the size it expects in device pixels through `testing::screenshotProblem`, and writes
 * only a picture that passes. `initTestCase` runs before any test and creates the folder they all
 * write to.
 */
#include <QTest>

#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

#include "Views/Controls/StyledButton.h"
#include "Views/Onboarding/CleanFeatureCard.h"
#include "Views/Onboarding/ManualSetupPopover.h"
#include "Views/Popover/MCPServiceDetailsView.h"
#include "Views/Popover/MCPServiceView.h"
#include "Views/Popover/MCPToolsPopover.h"
#include "Views/Popover/MCPURLCopyButton.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/SystemColors.h"
#include "Views/ViewTestEnvironment.h"
#include "Views/Windows/PopoverWindow.h"
#include "support/ScreenshotCheck.h"

using namespace brimlet;

// Renders the popover's views to PNG files under the screenshots folder for
// review; each picture must have the size its view must have (its set width,
// and its content's height) and show something.
class ViewScreenshotTests : public QObject {
    Q_OBJECT

private:
    // The folder every `save` writes into; it is made from a build-time macro, and `initTestCase`
    // creates it on disk.
    QDir directory_{QStringLiteral(BRIMLET_SCREENSHOTS_DIR)};

    // The popover's backdrop under `widget`, as the popover shows it.
    static QImage onBackdrop(const QImage& image) {
        // The background is filled before the grab is drawn, so transparent pixels of the grab
        // show the window colour rather than staying transparent.
        QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
        // The result keeps the grab's pixel ratio so `drawImage` at 0,0 covers it one to one; at
        // ratio 1, a grab at ratio 2 would be painted at half its width and height.
        result.setDevicePixelRatio(image.devicePixelRatio());
        result.fill(SystemColors::windowBackground(QPalette()));
        QPainter painter(&result);
        painter.drawImage(0, 0, image);
        return result;
    }

    // A popover window's size around content `width` wide: the shadow's margin
    // on every side and the arrow's height.
    static QSize aroundContent(const PopoverWindow& popover, int width) {
        // For content 400 wide, the width is 400 + 2 × shadowMargin and the height is the
        // content's height + 2 × shadowMargin + arrowHeight.
        return QSize(width + 2 * PopoverWindow::shadowMargin,
                     testing::contentHeight(*popover.content(), width) + 2 * PopoverWindow::shadowMargin +
                         PopoverWindow::arrowHeight);
    }

    void save(const QImage& image, QSize size, const QString& name) {
        const QString problem = testing::screenshotProblem(image, size);
        // A failing QVERIFY2 returns from this helper only: the calling test is marked failed and
        // carries on, and the image is not written.
        QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
        QVERIFY(image.save(directory_.filePath(name)));
    }

    // The expected size is given in points and converted with the widget's device pixels, so on a
    // scaled screen it matches the grab's pixel size.
    void save(QWidget& widget, QSize points, const QString& name) {
        save(onBackdrop(widget.grab().toImage()), testing::devicePixels(widget, points), name);
    }

private slots:
    // mkpath(".") creates the folder itself along with any missing parents, and succeeds if it
    // already exists.
    void initTestCase() { QVERIFY(directory_.mkpath(QStringLiteral("."))); }

    void serviceRowInEachState() {
        testing::ViewTestEnvironment environment;
        const std::pair<ServiceState, QString> states[] = {
            {ServiceState::stopped(), "stopped"},   {ServiceState::starting(), "starting"},
            {ServiceState::running(), "running"},   {ServiceState::stopping(), "stopping"},
            {ServiceState::error("Address already in use"), "error"},
        };
        for (const auto& [state, name] : states) {
            // A new frame and row are built for each state, so no picture carries anything over
            // from the one before; the 12-point margins leave the row 320 − 24 = 296 wide.
            QWidget frame;
            frame.setFixedWidth(320);
            auto* layout = new QVBoxLayout(&frame);
            layout->setContentsMargins(12, 12, 12, 12);
            auto* row = new MCPServiceView(environment.serviceManager(), environment.featureManager(), &frame);
            layout->addWidget(row);
            row->display(ServiceRowState::make(state, environment.featureManager().enabledFeatures()));
            frame.show();
            // Processing events lets the layout and the first paint finish before `save` grabs the
            // frame.
            QApplication::processEvents();
            save(frame, QSize(320, testing::contentHeight(frame, 320)), QStringLiteral("service-row-%1.png").arg(name));
        }
    }

    // Two rows, so `detailsPanel` runs once stopped and once running.
    void detailsPanel_data() {
        QTest::addColumn<bool>("running");
        QTest::newRow("stopped") << false;
        QTest::newRow("running") << true;
    }

    void detailsPanel() {
        QFETCH(bool, running);
        testing::ViewTestEnvironment environment;
        auto control = std::make_shared<testing::FakeServiceControl>(environment.mainExecutor());
        // The fake control's state is set before the view is constructed from it.
        if (running) control->currentState = ServiceState::running();
        MCPServiceDetailsView view(environment.serviceManager(), environment.featureManager(), control);
        view.setFixedWidth(320);
        view.show();
        // QTRY_VERIFY polls for up to five seconds, so the grab is not taken in the middle of the
        // appear animation.
        QTRY_VERIFY(!view.isAppearAnimationRunning());
        // The expected height is the fixed page height rather than a measured content height.
        save(view, QSize(320, MCPServiceDetailsView::pageHeight),
             QStringLiteral("details-panel-%1.png").arg(running ? "running" : "stopped"));
    }

    void featureCardExpanded() {
        CleanFeatureCard card(BrimletFeature::calendar, true, [](bool) {});
        card.setFixedWidth(296);
        card.move(100, 400);
        card.show();
        // Opening the details must create the tools popover; the grabs below rely on it.
        card.toggleDetails();
        QVERIFY(card.toolsPopover());
        QApplication::processEvents();
        // Only the card is placed on the backdrop; the popover is grabbed as it is, margins
        // included.
        const QImage cardImage = onBackdrop(card.grab().toImage());
        const QImage popoverImage = card.toolsPopover()->grab().toImage();
        // The popover above its card, as on screen.
        QImage combined(qMax(cardImage.width(), popoverImage.width()), cardImage.height() + popoverImage.height(),
                        QImage::Format_ARGB32_Premultiplied);
        // The combined image is as wide as the wider grab and as tall as both together, with the
        // popover on top and the card below it.
        combined.fill(SystemColors::windowBackground(QPalette()));
        QPainter painter(&combined);
        painter.drawImage(0, 0, popoverImage);
        painter.drawImage(0, popoverImage.height(), cardImage);
        // Painting ends before the image is checked and saved.
        painter.end();
        PopoverWindow& tools = *card.toolsPopover();
        // The popover's content width is its size hint, the same width `aroundContent` uses to
        // measure the content's height.
        const QSize toolsSize = aroundContent(tools, tools.content()->sizeHint().width());
        const QSize cardSize(296, testing::contentHeight(card, 296));
        // Expected: the wider of 296 and the popover's width, by the card's height plus the
        // popover's height, in the card's device pixels.
        save(combined, testing::devicePixels(card, QSize(qMax(cardSize.width(), toolsSize.width()),
                                                        cardSize.height() + toolsSize.height())),
             QStringLiteral("feature-card-expanded.png"));
        save(popoverImage, testing::devicePixels(tools, toolsSize), QStringLiteral("tools-details-popover-calendar.png"));

        // This card is given no fixed width; only its tools popover is checked and saved.
        CleanFeatureCard music(BrimletFeature::music, false, [](bool) {});
        music.show();
        music.toggleDetails();
        QApplication::processEvents();
        PopoverWindow& musicTools = *music.toolsPopover();
        save(musicTools.grab().toImage(),
             testing::devicePixels(musicTools, aroundContent(musicTools, musicTools.content()->sizeHint().width())),
             QStringLiteral("tools-details-popover-music.png"));
    }

    void manualSetupPopover() {
        testing::ViewTestEnvironment environment;
        MCPURLCopyButton button(environment.serviceManager());
        button.move(200, 100);
        button.show();
        button.openManualSetup();
        QApplication::processEvents();
        QVERIFY(button.manualSetup());
        // qobject_cast yields null if the setup view's top-level window is not a PopoverWindow,
        // which the QVERIFY then catches.
        auto* window = qobject_cast<PopoverWindow*>(button.manualSetup()->window());
        QVERIFY(window);
        PopoverWindow& guide = *window;
        // The guide's content is expected to be 400 wide.
        save(guide.grab().toImage(), testing::devicePixels(guide, aroundContent(guide, 400)),
             QStringLiteral("manual-setup-popover.png"));

        // The formatter fills `%1` of its text with the URL it is given.
        ManualSetupPopover withText(QStringLiteral("http://localhost:8086/mcp"), [](const QString& url) {
            return QStringLiteral("{\n  \"mcpServers\" : {\n    \"Brimlet\" : {\n      \"args\" : [\n        \"x\",\n"
                                  "        \"-y\",\n        \"mcp-remote\",\n        \"%1\",\n        \"--transport\",\n"
                                  "        \"http-first\"\n      ],\n      \"command\" : \"/home/user/.brimlet/bin/bun\",\n"
                                  "      \"type\" : \"stdio\"\n    }\n  }\n}").arg(url);
        });
        withText.show();
        QApplication::processEvents();
        save(withText, QSize(400, testing::contentHeight(withText, 400)),
             QStringLiteral("manual-setup-popover-with-sample-text.png"));
    }

    void toolsPopoverForOnboarding() {
        MCPToolsPopover popover(BrimletFeature::music);
        popover.show();
        QApplication::processEvents();
        // This popover is expected to be 280 wide, though no width is set on it here.
        save(popover, QSize(280, testing::contentHeight(popover, 280)), QStringLiteral("mcp-tools-popover-music.png"));
    }

    void buttonPresets() {
        QWidget frame;
        auto* layout = new QVBoxLayout(&frame);
        const std::pair<const char*, const GradientButtonConfiguration*> gradients[] = {
            {"blue", &GradientButtonConfiguration::blue()},
            {"blueAlternate", &GradientButtonConfiguration::blueAlternate()},
            {"green", &GradientButtonConfiguration::green()},
            {"pink", &GradientButtonConfiguration::pink()},
        };
        for (const auto& [name, configuration] : gradients) {
            // Each preset configuration is copied into its own style, which the button then
            // shares.
            auto* button = new StyledButton(std::make_shared<GradientButtonStyle>(*configuration), &frame);
            button->setText(QString::fromUtf8(name));
            layout->addWidget(button);
        }
        auto* plain = new StyledButton(std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain()), &frame);
        plain->setText(QStringLiteral("plain"));
        layout->addWidget(plain);
        // A second blue button, disabled, shows the disabled look next to the enabled one.
        auto* disabled = new StyledButton(std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::blue()), &frame);
        disabled->setText(QStringLiteral("blue, disabled"));
        disabled->setEnabled(false);
        layout->addWidget(disabled);
        frame.show();
        QApplication::processEvents();
        // The expected size is the frame's size hint, taken after the layout has settled.
        save(frame, frame.sizeHint(), QStringLiteral("button-presets.png"));
    }
};

// QTEST_MAIN supplies the application and main and runs the private slots; the moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(ViewScreenshotTests)
#include "ViewScreenshotTests.moc"
