/*
 * Builds the manual setup guide's widgets and its copy behaviour. The constructor stacks a title,
 * an instruction line, the two steps and the configuration box. The steps are built before the box
 * because the copy button lives in step 1, and the box shows the same configurationText() that the
 * button copies. configurationText() runs the maker again on every call rather than caching, so
 * both the box and each copy come from url_. Copying switches the button to its copied look, and a
 * single-shot timer owned by the widget switches it back.
 */
#include "Views/Onboarding/ManualSetupPopover.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "ClientSetup/ManualConfiguration.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/SetupStep.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/ThinScrollBars.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

constexpr int standardSpacing = 16;
// Passed to the reset timer that copyConfiguration schedules after each copy.
constexpr int copiedMilliseconds = 2000;

// A plain button on the small tile: no press effects beyond a slight fade.
std::shared_ptr<const ButtonStyle> copyButtonStyle() {
    SolidButtonConfiguration configuration = SolidButtonConfiguration::plain();
    configuration.cornerRadius = 6;
    configuration.horizontalPadding = 6;
    configuration.verticalPadding = 4;
    // A pressed scale of 1 keeps the button at full size while pressed, so only the slight fade
    // remains as feedback.
    configuration.pressedScale = 1;
    return std::make_shared<SolidButtonStyle>(configuration);
}

}  // namespace

const QString ManualSetupPopover::unavailableText = QStringLiteral("Configuration text is not available yet");

ManualSetupPopover::ConfigurationMaker ManualSetupPopover::clientConfigurationMaker() {
    // Converts to and from std::string around makeManualConfigJSON, so this default maker always
    // produces text; only an empty maker passed to the second constructor leads to nullopt.
    return [](const QString& url) { return QString::fromStdString(makeManualConfigJSON(url.toStdString())); };
}

// Delegates with the default maker, so a guide built this way has configuration text and an
// enabled copy button.
ManualSetupPopover::ManualSetupPopover(QString url, QWidget* parent)
    : ManualSetupPopover(std::move(url), clientConfigurationMaker(), parent) {}

ManualSetupPopover::ManualSetupPopover(QString url, ConfigurationMaker configurationMaker, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), configurationMaker_(std::move(configurationMaker)) {
    setObjectName(QStringLiteral("ManualSetupPopover"));
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(standardSpacing, standardSpacing, standardSpacing, standardSpacing);
    column->setSpacing(16);
    column->addWidget(makeTitle());
    column->addWidget(ViewLabels::text(QStringLiteral("Follow these steps to manually configure your MCP client:"),
                                       ViewFonts::subheadline(), ThemeColor::secondary(), this));
    column->addWidget(makeSteps());
    column->addWidget(makeConfigurationBox());
}

std::optional<QString> ManualSetupPopover::configurationText() const {
    // Calling an empty std::function throws std::bad_function_call, so emptiness is checked first;
    // the text is built anew on each call.
    if (!configurationMaker_) return std::nullopt;
    return configurationMaker_(url_);
}

QWidget* ManualSetupPopover::makeTitle() {
    auto* title = new QWidget(this);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(ViewLabels::symbol(QStringLiteral("hand.raised.fill"), 20, ThemeColor::primary(), title));
    row->addWidget(ViewLabels::text(QStringLiteral("Manual Setup"), ViewFonts::headline(QFont::Bold),
                                    ThemeColor::primary(), title));
    row->addStretch(1);
    return title;
}

QWidget* ManualSetupPopover::makeSteps() {
    auto* steps = new QWidget(this);
    auto* column = new QVBoxLayout(steps);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    copyButton_ = makeCopyButton();
    column->addWidget(new SetupStep(1, QStringLiteral("Copy Configuration"),
                                    QStringLiteral("Copy the JSON configuration to your clipboard"), copyButton_, steps));
    column->addWidget(new SetupStep(
        2, QStringLiteral("Import Configuration"),
        QStringLiteral("Find 'Import from JSON' option in your MCP client and paste the configuration"), nullptr, steps));
    return steps;
}

StyledButton* ManualSetupPopover::makeCopyButton() {
    auto* button = new StyledButton(copyButtonStyle(), this);
    // Stored here as well as by makeSteps because setConfigCopied below dereferences copyButton_
    // before makeSteps' own assignment runs; without this the first call would go through a null
    // pointer.
    copyButton_ = button;
    button->setObjectName(QStringLiteral("copyButton"));
    button->setLabelFont(ViewFonts::system(8));
    button->setLabelSpacing(4);
    connect(button, &StyledButton::clicked, this, &ManualSetupPopover::copyConfiguration);
    // With no maker a copy would do nothing, so the button is disabled and its tooltip says why.
    if (!configurationMaker_) {
        button->setEnabled(false);
        button->setToolTip(unavailableText);
    }
    // Sets the initial symbol and "Copy JSON" label through the same path that later copies use.
    setConfigCopied(false);
    return button;
}

QWidget* ManualSetupPopover::makeConfigurationBox() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(ViewLabels::text(QStringLiteral("MCP Configuration:"), ViewFonts::caption(QFont::DemiBold),
                                       ThemeColor::secondary(), box));

    const std::optional<QString> text = configurationText();
    // Created without a parent; setWidget below reparents it into the scroll area. When there is
    // no text, unavailableText is shown in the secondary colour instead.
    configurationLabel_ = ViewLabels::text(text.value_or(unavailableText), ViewFonts::monospaced(10),
                                           text ? ThemeColor::primary() : ThemeColor::secondary());
    configurationLabel_->setObjectName(QStringLiteral("configurationText"));
    // Plain text keeps characters in the JSON from being interpreted as rich text markup.
    configurationLabel_->setTextFormat(Qt::PlainText);
    configurationLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    configurationLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    configurationLabel_->setContentsMargins(8, 8, 8, 8);
    configurationLabel_->setAutoFillBackground(false);

    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("configurationBox"));
    // The fixed 120 px height makes a long configuration scroll instead of growing the popover.
    scroll->setFixedHeight(120);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ThinScrollBars::apply(scroll);
    // A resizable widget lets the label take the viewport's full width.
    scroll->setWidgetResizable(true);
    scroll->setWidget(configurationLabel_);
    // Fills are off on the viewport, the scroll area and the label so that the rounded tile
    // painted behind them shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    RoundedBackgroundModifier::tile(8).apply(scroll);
    column->addWidget(scroll);
    return box;
}

void ManualSetupPopover::copyConfiguration() {
    const std::optional<QString> text = configurationText();
    // Without a maker nothing reaches the clipboard and the button keeps its current look.
    if (!text) return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*text);
    setConfigCopied(true);
    // Every copy schedules its own reset; a later copy does not postpone an earlier one.
    QTimer::singleShot(copiedMilliseconds, this, [this] { setConfigCopied(false); });
}

void ManualSetupPopover::setConfigCopied(bool copied) {
    configCopied_ = copied;
    // Symbol and text change together, and adjustSize refits the button to the longer or shorter
    // label.
    copyButton_->setSymbol(copied ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("document.on.clipboard"), 9);
    copyButton_->setText(copied ? QStringLiteral("Copied!") : QStringLiteral("Copy JSON"));
    copyButton_->adjustSize();
}

}  // namespace brimlet
