/*
 * Builds the view shown when no supported client is found: a header, two DownloadCards, and a row
 * holding a guide button and a line of example links. The cards take their addresses from entries
 * 0 and 1 of exampleLinks, so the order of that list matters. The guide button opens a
 * PopoverWindow holding a ManualSetupPopover, and only one exists at a time. The server address is
 * read from the serverURL_ callback when the popover opens, not when the view is built. Closing
 * the popover clears showManualGuide_ and deletes the window, so the next click builds a fresh
 * one.
 */
#include "Views/Onboarding/EmptyMCPClientsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/DownloadCard.h"
#include "Views/Onboarding/ManualSetupPopover.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {
namespace {

// The plain button, smaller.
SolidButtonConfiguration manualGuideButtonConfiguration() {
    // Starts from the plain configuration and changes only the corner radius and the padding.
    SolidButtonConfiguration configuration = SolidButtonConfiguration::plain();
    configuration.cornerRadius = 8;
    configuration.horizontalPadding = 8;
    configuration.verticalPadding = 4;
    return configuration;
}

// Shared by the header and the examples row for centred text in the secondary colour.
QLabel* secondaryText(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = ViewLabels::text(text, font, ThemeColor::secondary(), parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

const QList<QPair<QString, QString>>& EmptyMCPClientsView::exampleLinks() {
    // This function-local static is built on the first call and shared by every caller. The
    // constructor indexes [0] and [1], so the list must keep at least two entries in this order.
    static const QList<QPair<QString, QString>> links{
        {QStringLiteral("Claude"), QStringLiteral("https://claude.ai/download")},
        {QStringLiteral("ChatWise"), QStringLiteral("https://chatwise.app")},
        {QStringLiteral("Cursor"), QStringLiteral("https://cursor.com")},
        {QStringLiteral("Cherry Studio"), QStringLiteral("https://cherry-ai.com")},
        {QStringLiteral("Zed"), QStringLiteral("https://zed.dev")},
    };
    return links;
}

EmptyMCPClientsView::EmptyMCPClientsView(std::function<QString()> serverURL, QWidget* parent)
    : QWidget(parent), serverURL_(std::move(serverURL)) {
    setObjectName(QStringLiteral("EmptyMCPClientsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(makeHeader());

    auto* body = new QVBoxLayout();
    body->setContentsMargins(16, 0, 16, 0);
    body->setSpacing(16);
    auto* cards = new QHBoxLayout();
    cards->setSpacing(16);
    // The stretches on both sides centre the two fixed-size cards in the row.
    cards->addStretch(1);
    // The second field, the picture size, applies only when the resource exists. When it is
    // missing, the card draws the symbol at 48 pixels in the given colour.
    autoCard_ = new DownloadCard({QStringLiteral(":/clients/Claude.png"), 64, QStringLiteral("sparkle.magnifyingglass"),
                                  SystemColors::blue(), QStringLiteral("Claude"), exampleLinks()[0].second},
                                 this);
    manualCard_ = new DownloadCard({QStringLiteral(":/clients/ChatWise.png"), 60, QStringLiteral("hand.raised.circle"),
                                    QColor(175, 82, 222), QStringLiteral("ChatWise"), exampleLinks()[1].second},
                                   this);
    cards->addWidget(autoCard_);
    cards->addWidget(manualCard_);
    cards->addStretch(1);
    body->addLayout(cards);
    body->addWidget(makeExamples());
    column->addLayout(body);
}

QWidget* EmptyMCPClientsView::makeHeader() {
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);
    column->addWidget(ViewLabels::symbol(QStringLiteral("magnifyingglass"), 32, ThemeColor::secondary(), header), 0,
                      Qt::AlignHCenter);
    auto* title = ViewLabels::text(QStringLiteral("No MCP clients detected"), ViewFonts::headline(),
                                   ThemeColor::primary(), header);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(secondaryText(QStringLiteral("Download an AI tool that supports MCP to connect with Brimlet"),
                                    ViewFonts::body(), header));
    return header;
}

QWidget* EmptyMCPClientsView::makeExamples() {
    auto* examples = new QWidget(this);
    auto* column = new QVBoxLayout(examples);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* guideRow = new QHBoxLayout();
    guideRow->addStretch(1);
    guideRow->addWidget(secondaryText(QStringLiteral("Any MCP-compatible AI client works with Brimlet"),
                                      ViewFonts::caption(), examples));
    guideButton_ = new StyledButton(std::make_shared<SolidButtonStyle>(manualGuideButtonConfiguration()), examples);
    guideButton_->setObjectName(QStringLiteral("manualGuideButton"));
    guideButton_->setSymbol(QStringLiteral("book"), 10);
    guideButton_->setText(QStringLiteral("Manual Setup Guide"));
    guideButton_->setLabelFont(ViewFonts::caption2());
    guideButton_->setLabelSpacing(4);
    connect(guideButton_, &StyledButton::clicked, this, &EmptyMCPClientsView::openManualGuide);
    guideRow->addWidget(guideButton_);
    guideRow->addStretch(1);
    column->addLayout(guideRow);

    QStringList links;
    // Names and addresses are HTML-escaped because the label renders rich text.
    // setOpenExternalLinks below makes a clicked link open in the desktop's browser, with no
    // handler in this view.
    for (const auto& [name, url] : exampleLinks())
        links << QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), name.toHtmlEscaped());
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    row->addStretch(1);
    row->addWidget(secondaryText(QStringLiteral("Examples:"), ViewFonts::caption2(), examples));
    // The links are joined with a bullet between entries, so five names show four separators.
    auto* linkLabel = new QLabel(links.join(QStringLiteral(" • ")), examples);
    linkLabel->setObjectName(QStringLiteral("exampleLinks"));
    linkLabel->setFont(ViewFonts::caption2());
    linkLabel->setTextFormat(Qt::RichText);
    linkLabel->setOpenExternalLinks(true);
    row->addWidget(linkLabel);
    row->addStretch(1);
    column->addLayout(row);
    return examples;
}

void EmptyMCPClientsView::openManualGuide() {
    // The flag is set even when a popover is already open, so it records the request rather than a
    // new window.
    showManualGuide_ = true;
    // The QPointer turns null once the window is destroyed. A click while the popover is still
    // open therefore changes nothing else.
    if (manualGuide_) return;
    // When no callback was given, the popover receives an empty address string.
    manualGuide_ = new PopoverWindow(new ManualSetupPopover(serverURL_ ? serverURL_() : QString()), this);
    connect(manualGuide_, &PopoverWindow::closed, this, [this] {
        showManualGuide_ = false;
        // Deletion is deferred to the event loop. Once the window is gone, manualGuide_ reads null
        // and openManualGuide creates a new one.
        if (manualGuide_) manualGuide_->deleteLater();
    });
    manualGuide_->showAt(guideButton_, PopoverWindow::Edge::bottom);
}

}  // namespace brimlet
