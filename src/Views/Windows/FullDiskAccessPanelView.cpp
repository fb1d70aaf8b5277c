/*
 * Builds the fixed-size Full Disk Access help window: a header with a drive symbol and two titles,
 * three numbered instruction steps, and a centred button at the bottom. The button opens
 * FullDiskAccessHelp's alert over the panel and keeps it in help_. When that alert finishes,
 * settingsOpened is emitted through a queued connection, so the controller reacts from the event
 * loop rather than inside the alert's own signal.
 */
#include "Views/Windows/FullDiskAccessPanelView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Platform/Desktop/ShellResources.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/SymbolLabel.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Onboarding/InstructionStep.h"
#include "Views/Style/GradientButtonConfiguration.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/AlertDialogView.h"
#include "Views/Windows/FullDiskAccessHelp.h"

namespace brimlet {

// Qt::CustomizeWindowHint with only the title and close hints asks for a title bar that has a
// close button and no minimize or maximize buttons.
FullDiskAccessPanelView::FullDiskAccessPanelView(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      openSettings_(new StyledButton(std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::blueAlternate()))) {
    ShellResources::ensureLoaded();
    setFixedSize(panelWidth, panelHeight);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(makeHeader());
    column->addWidget(makeInstructions());
    // The stretch takes the spare height of the fixed 400 x 320 panel, so the button stays at the
    // bottom however tall the steps are.
    column->addStretch(1);

    openSettings_->setText(QStringLiteral("Show Folders"));
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // The stretches on both sides centre the button.
    buttons->addStretch(1);
    buttons->addWidget(openSettings_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The folders take the place of the system's settings: once the user has
    // read them the panel has done its part.
    connect(openSettings_, &QAbstractButton::clicked, this, [this] {
        // help_ is a QPointer, so it becomes null once its alert is destroyed; while it still
        // points to a live alert, further clicks open nothing.
        if (help_) return;
        help_ = FullDiskAccessHelp::show(this);
        // Queued, so settingsOpened is emitted after the alert's finished signal has returned, not
        // from inside it.
        connect(help_, &AlertDialogView::finished, this, &FullDiskAccessPanelView::settingsOpened, Qt::QueuedConnection);
    });
}

// The header row has a 32-point drive symbol, then the title above its caption, with a trailing
// stretch that keeps both to the left.
QWidget* FullDiskAccessPanelView::makeHeader() {
    auto* header = new QWidget();
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolLabel(QStringLiteral("internaldrive"), 32, ThemeColor::primary()));
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(new ThemedLabel(QStringLiteral("Full Disk Access"), ViewFonts::system(15, QFont::Bold)));
    titles->addWidget(new ThemedLabel(QStringLiteral("Optional for enhanced functionality"), ViewFonts::caption(),
                                      ThemeColor::secondary()));
    row->addLayout(titles);
    row->addStretch(1);
    return header;
}

// A heading, then three numbered steps whose wording matches the alert's text about
// BRIMLET_NOTES_DIR and BRIMLET_MESSAGES_DIR.
QWidget* FullDiskAccessPanelView::makeInstructions() {
    auto* instructions = new QWidget();
    auto* column = new QVBoxLayout(instructions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new ThemedLabel(QStringLiteral("How to enable:"), ViewFonts::headline(QFont::DemiBold));
    heading->setContentsMargins(0, 0, 0, 4);
    column->addWidget(heading);
    auto* steps = new QVBoxLayout();
    steps->setSpacing(12);
    steps->addWidget(new InstructionStep(1, QStringLiteral("Brimlet reads the Notes and Messages databases")));
    steps->addWidget(
        new InstructionStep(2, QStringLiteral("In the folders BRIMLET_NOTES_DIR and BRIMLET_MESSAGES_DIR name")));
    steps->addWidget(new InstructionStep(3, QStringLiteral("Make both readable by your user account")));
    column->addLayout(steps);
    return instructions;
}

}  // namespace brimlet
