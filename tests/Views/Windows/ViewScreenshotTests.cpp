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
#include "support/ScreenshotCheck.h"

using namespace brimlet;

// Renders the popover's views to PNG files under the screenshots folder for
// review; each picture must have its view's size and show something.
class ViewScreenshotTests : public QObject {
    Q_OBJECT

private:
    QDir directory_{QStringLiteral(BRIMLET_SCREENSHOTS_DIR)};

    // The popover's backdrop under `widget`, as the popover shows it.
    static QImage onBackdrop(const QImage& image) {
        QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
        result.setDevicePixelRatio(image.devicePixelRatio());
        result.fill(SystemColors::windowBackground(QPalette()));
        QPainter painter(&result);
        painter.drawImage(0, 0, image);
        return result;
    }

    // The view's size in device pixels.
    static QSize deviceSize(const QWidget& widget) { return widget.size() * widget.devicePixelRatio(); }

    void save(const QImage& image, QSize size, const QString& name) {
        const QString problem = testing::screenshotProblem(image, size);
        QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
        QVERIFY(image.save(directory_.filePath(name)));
    }

    void save(QWidget& widget, const QString& name) {
        save(onBackdrop(widget.grab().toImage()), deviceSize(widget), name);
    }

private slots:
    void initTestCase() { QVERIFY(directory_.mkpath(QStringLiteral("."))); }

    void serviceRowInEachState() {
        testing::ViewTestEnvironment environment;
        const std::pair<ServiceState, QString> states[] = {
            {ServiceState::stopped(), "stopped"},   {ServiceState::starting(), "starting"},
            {ServiceState::running(), "running"},   {ServiceState::stopping(), "stopping"},
            {ServiceState::error("Address already in use"), "error"},
        };
        for (const auto& [state, name] : states) {
            QWidget frame;
            frame.setFixedWidth(320);
            auto* layout = new QVBoxLayout(&frame);
            layout->setContentsMargins(12, 12, 12, 12);
            auto* row = new MCPServiceView(environment.serviceManager(), environment.featureManager(), &frame);
            layout->addWidget(row);
            row->display(ServiceRowState::make(state, environment.featureManager().enabledFeatures()));
            frame.show();
            QApplication::processEvents();
            save(frame, QStringLiteral("service-row-%1.png").arg(name));
        }
    }

    void detailsPanel_data() {
        QTest::addColumn<bool>("running");
        QTest::newRow("stopped") << false;
        QTest::newRow("running") << true;
    }

    void detailsPanel() {
        QFETCH(bool, running);
        testing::ViewTestEnvironment environment;
        auto control = std::make_shared<testing::FakeServiceControl>(environment.mainExecutor());
        if (running) control->currentState = ServiceState::running();
        MCPServiceDetailsView view(environment.serviceManager(), environment.featureManager(), control);
        view.setFixedWidth(320);
        view.show();
        QTRY_VERIFY(!view.isAppearAnimationRunning());
        save(view, QStringLiteral("details-panel-%1.png").arg(running ? "running" : "stopped"));
    }

    void featureCardExpanded() {
        CleanFeatureCard card(BrimletFeature::calendar, true, [](bool) {});
        card.setFixedWidth(296);
        card.move(100, 400);
        card.show();
        card.toggleDetails();
        QVERIFY(card.toolsPopover());
        QApplication::processEvents();
        const QImage cardImage = onBackdrop(card.grab().toImage());
        const QImage popoverImage = card.toolsPopover()->grab().toImage();
        // The popover above its card, as on screen.
        QImage combined(qMax(cardImage.width(), popoverImage.width()), cardImage.height() + popoverImage.height(),
                        QImage::Format_ARGB32_Premultiplied);
        combined.fill(SystemColors::windowBackground(QPalette()));
        QPainter painter(&combined);
        painter.drawImage(0, 0, popoverImage);
        painter.drawImage(0, popoverImage.height(), cardImage);
        painter.end();
        save(combined, combined.size(), QStringLiteral("feature-card-expanded.png"));
        save(popoverImage, deviceSize(*card.toolsPopover()), QStringLiteral("tools-details-popover-calendar.png"));

        CleanFeatureCard music(BrimletFeature::music, false, [](bool) {});
        music.show();
        music.toggleDetails();
        QApplication::processEvents();
        save(music.toolsPopover()->grab().toImage(), deviceSize(*music.toolsPopover()),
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
        QWidget& guide = *button.manualSetup()->window();
        save(guide.grab().toImage(), deviceSize(guide), QStringLiteral("manual-setup-popover.png"));

        ManualSetupPopover withText(QStringLiteral("http://localhost:8086/mcp"), [](const QString& url) {
            return QStringLiteral("{\n  \"mcpServers\" : {\n    \"Brimlet\" : {\n      \"args\" : [\n        \"x\",\n"
                                  "        \"-y\",\n        \"mcp-remote\",\n        \"%1\",\n        \"--transport\",\n"
                                  "        \"http-first\"\n      ],\n      \"command\" : \"/home/user/.brimlet/bin/bun\",\n"
                                  "      \"type\" : \"stdio\"\n    }\n  }\n}").arg(url);
        });
        withText.show();
        QApplication::processEvents();
        save(withText, QStringLiteral("manual-setup-popover-with-sample-text.png"));
    }

    void toolsPopoverForOnboarding() {
        MCPToolsPopover popover(BrimletFeature::music);
        popover.show();
        QApplication::processEvents();
        save(popover, QStringLiteral("mcp-tools-popover-music.png"));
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
            auto* button = new StyledButton(std::make_shared<GradientButtonStyle>(*configuration), &frame);
            button->setText(QString::fromUtf8(name));
            layout->addWidget(button);
        }
        auto* plain = new StyledButton(std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain()), &frame);
        plain->setText(QStringLiteral("plain"));
        layout->addWidget(plain);
        auto* disabled = new StyledButton(std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::blue()), &frame);
        disabled->setText(QStringLiteral("blue, disabled"));
        disabled->setEnabled(false);
        layout->addWidget(disabled);
        frame.show();
        QApplication::processEvents();
        save(frame, QStringLiteral("button-presets.png"));
    }
};

QTEST_MAIN(ViewScreenshotTests)
#include "ViewScreenshotTests.moc"
