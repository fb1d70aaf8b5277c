#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

class DownloadCard;
class StyledButton;

// Shown by the client setup page when no client it configures is installed:
// download cards for two outside MCP clients, example clients as links, and
// the manual setup guide for the server address (read when it opens).
class EmptyMCPClientsView : public QWidget {
    Q_OBJECT

public:
    explicit EmptyMCPClientsView(std::function<QString()> serverURL, QWidget* parent = nullptr);

    DownloadCard* autoCard() const { return autoCard_; }
    DownloadCard* manualCard() const { return manualCard_; }
    bool showManualGuide() const { return showManualGuide_; }
    PopoverWindow* manualGuide() const { return manualGuide_; }
    void openManualGuide();

    static const QList<QPair<QString, QString>>& exampleLinks();

private:
    QWidget* makeHeader();
    QWidget* makeExamples();

    std::function<QString()> serverURL_;
    DownloadCard* autoCard_;
    DownloadCard* manualCard_;
    StyledButton* guideButton_ = nullptr;
    QPointer<PopoverWindow> manualGuide_;
    bool showManualGuide_ = false;
};

}  // namespace brimlet
