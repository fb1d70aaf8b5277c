#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "ClientSetup/RuntimeLayout.h"
#include "ClientSetup/SilentRuntimeInstallation.h"

class QLabel;
class QProgressBar;

namespace brimlet {

// The runtime installer sheet: starts installing the bridge runtime as soon
// as it is shown, shows the download's progress, reports a failure with
// "Cancel" and "Retry", and after a successful installation hands the
// runtime's path to `onCompletion` and closes itself. The work runs on a
// worker thread; the sheet only shows its progress.
class BunInstallerView : public QWidget {
    Q_OBJECT

public:
    using Source = SilentRuntimeInstallation::Source;
    static constexpr int sheetWidth = 400;

    // `setPresented(false)` closes the sheet.
    BunInstallerView(std::function<void(bool)> setPresented, std::function<void(const std::string&)> onCompletion,
                     QWidget* parent = nullptr);
    BunInstallerView(std::function<void(bool)> setPresented, std::function<void(const std::string&)> onCompletion,
                     RuntimeLayout layout, Source source, QWidget* parent = nullptr);
    ~BunInstallerView() override;

    double downloadProgress() const { return downloadProgress_; }
    const QString& statusMessage() const { return statusMessage_; }
    bool isDownloading() const { return isDownloading_; }
    const std::optional<QString>& downloadError() const { return downloadError_; }

    void startDownload();
    void cancel();
    void retry();

    // The whole percentage shown for a fraction, truncated toward zero.
    static QString percentageText(double fraction);

    // The sheet's width, and the height its wrapped texts take at that width.
    QSize sizeHint() const override;

signals:
    void attemptEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setProgress(double fraction);
    void finishSuccessfully(const std::string& path);
    void fail(const QString& description);
    void refresh();

    std::function<void(bool)> setPresented_;
    std::function<void(const std::string&)> onCompletion_;
    RuntimeLayout layout_;
    Source source_;
    double downloadProgress_ = 0;
    QString statusMessage_ = QStringLiteral("Preparing to download dependencies...");
    bool isDownloading_ = false;
    std::optional<QString> downloadError_;
    bool started_ = false;
    std::shared_ptr<std::atomic<bool>> stopRequested_;
    QLabel* status_;
    QProgressBar* progressBar_;
    QLabel* percentage_;
    QWidget* failure_;
    QLabel* errorText_;
};

}  // namespace brimlet
