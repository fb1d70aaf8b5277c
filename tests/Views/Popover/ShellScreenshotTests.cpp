/*
 * Renders each shell window in turn and checks its picture before writing it as a PNG. The
 * environment comes from main and is shared by the one test slot. Each step shows a window, works
 * out the size that window should have, and passes both to save. save handles pending events,
 * grabs the widget, checks the picture against that size in device pixels and writes it under the
 * screenshots directory. The steps run in order on one popover and one authorization store, so
 * later pictures see the state that earlier steps set.
 */
#include <QApplication>
#include <QDir>
#include <QTest>

#include "App/AboutWindowController.h"
#include "App/FullDiskAccessPanelController.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Popover/AuthorizationView.h"
#include "Views/Popover/ContentView.h"
#include "Views/Popover/MCPServiceDetailsView.h"
#include "Views/Popover/MoreOptionsView.h"
#include "support/ScreenshotCheck.h"
#include "support/ShellTestEnvironment.h"

using namespace brimlet;

// Renders the popover's three panels, the About window and the Full Disk
// Access panel (and the two permission popovers) to PNG files for review;
// each picture must have the size its window must have (its set width, and its
// content's height) and show something.
class ShellScreenshotTests : public QObject {
    Q_OBJECT

public:
    // Only the reference is kept, so the environment must outlive the test object; main builds it
    // first for that reason.
    explicit ShellScreenshotTests(testing::ShellTestEnvironment& environment) : environment_(environment) {}

private slots:
    void rendersTheShellToPNGFiles();

private:
    static void save(QWidget* widget, QSize points, const QString& name);
    static QSize aroundContent(const AnchoredPopover& popover, int width);
    testing::ShellTestEnvironment& environment_;
};

void ShellScreenshotTests::save(QWidget* widget, QSize points, const QString& name) {
    // mkpath also creates missing parents and succeeds when the directory already exists, so every
    // call can make it again.
    QDir().mkpath(QStringLiteral(BRIMLET_SCREENSHOTS_DIR));
    const QString path = QStringLiteral(BRIMLET_SCREENSHOTS_DIR "/") + name + QStringLiteral(".png");
    // Events already posted, such as layout requests, are handled first, so the grab sees the
    // settled widget.
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage();
    // An empty result means the picture passes; the check runs before image.save, so a failed
    // picture makes QVERIFY2 leave save before anything is written.
    const QString problem = testing::screenshotProblem(image, testing::devicePixels(*widget, points));
    QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
    QVERIFY2(image.save(path), qPrintable(path));
}

// A popover beside its anchor around content `width` wide: the arrow's height
// on its side.
QSize ShellScreenshotTests::aroundContent(const AnchoredPopover& popover, int width) {
    // The arrow widens only the side that faces the anchor: for content 280 wide the expected size
    // is 280 + arrowHeight wide, and the content's own height at 280.
    return QSize(width + AnchoredPopover::arrowHeight, testing::contentHeight(*popover.contentWidget(), width));
}

void ShellScreenshotTests::rendersTheShellToPNGFiles() {
    ContentView popover(environment_.content());
    // With animation off, switching panels lands at the final layout at once instead of partway
    // through a transition.
    popover.setAnimated(false);
    popover.show();
    save(&popover, QSize(320, testing::contentHeight(*popover.mainPanel(), 320)), QStringLiteral("popover-main"));
    QCOMPARE(popover.width(), 320);

    popover.setShowMCPDetails(true);
    auto* details = qobject_cast<MCPServiceDetailsView*>(popover.detailsPanel());
    QVERIFY(details != nullptr);
    // The details panel still runs its own appear animation, so wait up to 5 s for it to stop
    // before grabbing.
    QTRY_VERIFY_WITH_TIMEOUT(!details->isAppearAnimationRunning(), 5000);
    // The details page is checked against its fixed page height, not against a measured content
    // height.
    save(&popover, QSize(320, MCPServiceDetailsView::pageHeight), QStringLiteral("popover-details"));
    popover.setShowMCPDetails(false);

    popover.toggleOptions();
    save(&popover, QSize(320, testing::contentHeight(*popover.optionsPanel(), 320)), QStringLiteral("popover-options"));

    AuthorizationStore store(environment_.configHome() + "/screenshot-permissions.json");
    store.setStatus(AuthorizationService::reminders, AuthorizationStatus::fullAccess);
    AuthorizationView request(store, environment_.home() + "/no-privacy.db");
    // The width is set to 296 and the height comes from sizeHint; the expected size in save is
    // derived at that same width.
    request.resize(296, request.sizeHint().height());
    request.show();
    request.model().setShowAuthorization(true);
    save(request.popover(), aroundContent(*request.popover(), 280), QStringLiteral("permissions-request-popover"));
    request.model().setShowAuthorization(false);

    // Calendars is granted in the same store after the first view was built, so the second view
    // starts with both grants.
    store.setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    AuthorizationView status(store, environment_.home() + "/no-privacy.db");
    status.resize(296, status.sizeHint().height());
    status.show();
    save(&status, QSize(296, testing::contentHeight(status, 296)), QStringLiteral("permissions-button-granted"));
    status.model().setShowAuthorization(true);
    save(status.popover(), aroundContent(*status.popover(), 320), QStringLiteral("permissions-status-popover"));
    status.model().setShowAuthorization(false);

    AboutWindowController::shared().showAboutWindow();
    QWidget* about = AboutWindowController::shared().window();
    // Waits up to 5 s for the window's opacity to reach 1.0, so a fade-in is not grabbed half
    // transparent.
    QTRY_COMPARE_WITH_TIMEOUT(about->windowOpacity(), 1.0, 5000);
    save(about, about->sizeHint(), QStringLiteral("about-window"));

    FullDiskAccessPanelController fullDiskAccess(ActivationPolicy::shared());
    fullDiskAccess.showPanel();
    QWidget* panel = fullDiskAccess.window();
    QVERIFY(panel != nullptr);
    // The panel must already be exactly 400 by 320 here, and the same size is the one expected for
    // its picture.
    QCOMPARE(panel->size(), QSize(400, 320));
    save(panel, QSize(400, 320), QStringLiteral("full-disk-access-panel"));
    fullDiskAccess.hidePanel();
}

int main(int argc, char** argv) {
    // The QApplication has to exist before the environment and any widget are created.
    QApplication application(argc, argv);
    testing::ShellTestEnvironment environment;
    ShellScreenshotTests tests(environment);
    return QTest::qExec(&tests, argc, argv);
}

#include "ShellScreenshotTests.moc"
