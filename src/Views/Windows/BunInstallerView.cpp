/*
 * Runs the runtime download in a sheet. On first show it schedules startDownload, which hands a
 * RuntimeInstaller to the shared background worker along with progress and stop callbacks. Results
 * come back to the main thread through queued calls guarded by a QPointer, so a view deleted in
 * the meantime is skipped. Every state change goes through statusMessage_, downloadProgress_,
 * isDownloading_ and downloadError_, and refresh() copies these onto the labels, the bar and the
 * failure block. Success pauses, then reports the path and dismisses the sheet; failure shows
 * Retry and Cancel.
 */
#include "Views/Windows/BunInstallerView.h"

#include <atomic>
#include <cmath>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ClientSetup/RuntimeInstaller.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// How long "Installation complete!" stays on screen before the sheet reports success and closes.
constexpr int completionPauseMilliseconds = 500;

// Paints a vertical blue gradient, then keeps it only where the black symbol is opaque:
// DestinationIn scales the gradient by the symbol's alpha, so the glyph takes on the gradient.
QLabel* downloadSymbol(QWidget* parent) {
    const int size = 48;
    const qreal ratio = parent->devicePixelRatioF();
    QPixmap mask = SymbolImage::pixmap(QStringLiteral("arrow.down.circle.fill"), size, Qt::black, ratio);
    QPixmap filled(mask.size());
    filled.setDevicePixelRatio(ratio);
    filled.fill(Qt::transparent);
    QPainter painter(&filled);
    QLinearGradient gradient(0, 0, 0, size);
    gradient.setColorAt(0, SystemColors::blue());
    gradient.setColorAt(1, SystemColors::withOpacity(SystemColors::blue(), 0.7));
    painter.fillRect(QRectF(0, 0, size, size), gradient);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(0, 0, mask);
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(filled);
    return label;
}

}  // namespace

// Delegates with the current runtime layout and the configured download source; the other
// constructor lets both be passed in.
BunInstallerView::BunInstallerView(std::function<void(bool)> setPresented,
                                   std::function<void(const std::string&)> onCompletion, QWidget* parent)
    : BunInstallerView(std::move(setPresented), std::move(onCompletion), RuntimeLayout::current(),
                       SilentRuntimeInstallation::configuredSource(), parent) {}

BunInstallerView::BunInstallerView(std::function<void(bool)> setPresented,
                                   std::function<void(const std::string&)> onCompletion, RuntimeLayout layout,
                                   Source source, QWidget* parent)
    : QWidget(parent),
      setPresented_(std::move(setPresented)),
      onCompletion_(std::move(onCompletion)),
      layout_(std::move(layout)),
      source_(std::move(source)) {
    setObjectName(QStringLiteral("BunInstallerView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(20);
    column->addWidget(downloadSymbol(this), 0, Qt::AlignHCenter);
    column->addWidget(ViewLabels::text(QStringLiteral("Installing Dependencies"), ViewFonts::headline(QFont::Bold),
                                       ThemeColor::primary(), this),
                      0, Qt::AlignHCenter);
    status_ = ViewLabels::text(statusMessage_, ViewFonts::subheadline(), ThemeColor::secondary(), this);
    status_->setObjectName(QStringLiteral("statusMessage"));
    status_->setAlignment(Qt::AlignHCenter);
    status_->setWordWrap(true);
    column->addWidget(status_);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setFixedWidth(300);
    // The bar counts in tenths of a percent: a fraction of 0.4567 is shown as 456 of 1000.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    column->addWidget(progressBar_, 0, Qt::AlignHCenter);
    percentage_ = ViewLabels::text(percentageText(0), ViewFonts::caption(), ThemeColor::secondary(), this);
    percentage_->setObjectName(QStringLiteral("percentage"));
    column->addWidget(percentage_, 0, Qt::AlignHCenter);

    failure_ = new QWidget(this);
    auto* failureColumn = new QVBoxLayout(failure_);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    failureColumn->setSpacing(12);
    failureColumn->addWidget(
        ViewLabels::text(QStringLiteral("Download Failed"), ViewFonts::subheadline(), SystemColors::red(), failure_), 0,
        Qt::AlignHCenter);
    errorText_ = ViewLabels::text(QString(), ViewFonts::caption(), ThemeColor::secondary(), failure_);
    errorText_->setObjectName(QStringLiteral("errorText"));
    errorText_->setAlignment(Qt::AlignHCenter);
    errorText_->setWordWrap(true);
    failureColumn->addWidget(errorText_);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    buttons->addStretch(1);
    auto* cancelButton = OnboardingButtons::gradient(QStringLiteral("Cancel"), GradientButtonConfiguration::pink(),
                                                     [this] { cancel(); }, failure_);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* retryButton = OnboardingButtons::gradient(QStringLiteral("Retry"), GradientButtonConfiguration::blue(),
                                                    [this] { retry(); }, failure_);
    retryButton->setObjectName(QStringLiteral("retryButton"));
    buttons->addWidget(cancelButton);
    buttons->addWidget(retryButton);
    buttons->addStretch(1);
    failureColumn->addLayout(buttons);
    column->addWidget(failure_);
    refresh();
}

// Raising the flag tells an install still running, through shouldStop, to stop; its queued results
// are already dropped by the QPointer check.
BunInstallerView::~BunInstallerView() {
    if (stopRequested_) *stopRequested_ = true;
}

QString BunInstallerView::percentageText(double fraction) {
    // Truncates rather than rounds: 0.999 gives "99%", and only a full 1.0 gives "100%".
    return QString::number(static_cast<long long>(std::trunc(fraction * 100))) + QStringLiteral("%");
}

QSize BunInstallerView::sizeHint() const {
    const int height = heightForWidth(sheetWidth);
    return {sheetWidth, height > 0 ? height : QWidget::sizeHint().height()};
}

void BunInstallerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // started_ keeps a later show, after the sheet was hidden, from starting another download.
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, &BunInstallerView::startDownload);
}

void BunInstallerView::startDownload() {
    isDownloading_ = true;
    statusMessage_ = QStringLiteral("Downloading MCP dependencies...");
    downloadProgress_ = 0;
    refresh();
    // An earlier attempt that is still running is told to stop, and the new attempt gets a flag of
    // its own.
    if (stopRequested_) *stopRequested_ = true;
    stopRequested_ = std::make_shared<std::atomic<bool>>(false);
    QPointer<BunInstallerView> view(this);
    RuntimeInstaller::Options options;
    options.downloadURL = source_.downloadURL;
    options.expectedSHA256 = source_.expectedSHA256;
    options.placement = RuntimeInstaller::ArchivePlacement::beforeStatusCheck;
    // The callback holds its own share of the flag, so the flag stays alive on the worker thread
    // even after the view is gone.
    options.shouldStop = [stop = stopRequested_] { return stop->load(); };
    options.progress = [view](long long received, long long expected) {
        // An unknown or zero total produces no update instead of a division by zero.
        if (expected < 1) return;
        const double fraction = static_cast<double>(received) / static_cast<double>(expected);
        // Progress arrives on the worker thread; it is posted to the application's thread and
        // dropped if the view has been deleted.
        QMetaObject::invokeMethod(qApp, [view, fraction] { if (view) view->setProgress(fraction); }, Qt::QueuedConnection);
    };
    // The installer is built from layout_ and the options are copied into the task, so the worker
    // touches no member of the view.
    BackgroundWork::shared().start([view, installer = RuntimeInstaller(layout_), options](
                                       const std::atomic<bool>& quitting) mutable {
        auto stopped = options.shouldStop;
        // Wraps the stop check so the worker's own quitting flag also stops the install; quitting
        // is captured by reference, so it is only valid while this task runs.
        options.shouldStop = [stopped, &quitting] { return quitting.load() || stopped(); };
        std::string path;
        QString failure;
        try {
            path = installer.install(options);
        } catch (const RuntimeInstallError& error) {
            // An install error supplies its own sheet text; any other exception falls back to
            // what().
            failure = QString::fromStdString(error.sheetDescription());
        } catch (const std::exception& error) {
            failure = QString::fromStdString(error.what());
        }
        // Back on the main thread, the view is checked again, because it may have been deleted
        // while the install ran.
        QMetaObject::invokeMethod(qApp, [view, path, failure] {
            if (!view) return;
            if (failure.isEmpty()) view->finishSuccessfully(path);
            else view->fail(failure);
        }, Qt::QueuedConnection);
    });
}

void BunInstallerView::setProgress(double fraction) {
    downloadProgress_ = fraction;
    refresh();
}

void BunInstallerView::finishSuccessfully(const std::string& path) {
    statusMessage_ = QStringLiteral("Installation complete!");
    refresh();
    // The timer's context is this view, so the callback is dropped if the view is deleted before
    // the pause ends.
    QTimer::singleShot(completionPauseMilliseconds, this, [this, path] {
        if (onCompletion_) onCompletion_(path);
        // attemptEnded is emitted after onCompletion_ and before dismissal; on failure it follows
        // right after the error appears.
        emit attemptEnded();
        if (setPresented_) setPresented_(false);
    });
}

void BunInstallerView::fail(const QString& description) {
    downloadError_ = description;
    isDownloading_ = false;
    refresh();
    emit attemptEnded();
}

void BunInstallerView::cancel() {
    // Cancel is only visible after a failure, when no install is running, so dismissing the sheet
    // is enough.
    if (setPresented_) setPresented_(false);
}

void BunInstallerView::retry() {
    // Clearing the error hides the failure block at once; the deferred startDownload then shows
    // the bar again from 0.
    downloadError_.reset();
    refresh();
    QTimer::singleShot(0, this, &BunInstallerView::startDownload);
}

void BunInstallerView::refresh() {
    status_->setText(statusMessage_);
    progressBar_->setVisible(isDownloading_);
    progressBar_->setValue(static_cast<int>(downloadProgress_ * 1000));
    percentage_->setVisible(isDownloading_);
    percentage_->setText(percentageText(downloadProgress_));
    failure_->setVisible(downloadError_.has_value());
    errorText_->setText(downloadError_.value_or(QString()));
    // The sheet grows or shrinks as the failure block and the progress rows appear or disappear.
    adjustSize();
}

void BunInstallerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The translucent attribute leaves the corners outside this 16-pixel rounded fill clear.
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(shape, SystemColors::controlBackground(palette()));
}

}  // namespace brimlet
