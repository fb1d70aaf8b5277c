#pragma once

#include <functional>
#include <optional>

#include <QWidget>

class QLabel;

namespace brimlet {

class StyledButton;

// The manual setup guide for an MCP client the application does not
// configure itself: two numbered steps, a button that copies the client
// configuration for the server address `url`, and the same text in a
// scrolling, selectable box. The configuration text comes from
// `configurationMaker` (by default the client configuration for the
// address); with an empty maker the guide says plainly that the text is not
// available and its copy button stays disabled.
class ManualSetupPopover : public QWidget {
    Q_OBJECT

public:
    // Builds the configuration text for a server address.
    using ConfigurationMaker = std::function<QString(const QString& url)>;

    static const QString unavailableText;  // "Configuration text is not available yet"

    explicit ManualSetupPopover(QString url, QWidget* parent = nullptr);
    ManualSetupPopover(QString url, ConfigurationMaker configurationMaker, QWidget* parent = nullptr);

    // The client configuration text for an address.
    static ConfigurationMaker clientConfigurationMaker();

    const QString& url() const { return url_; }
    bool configCopied() const { return configCopied_; }
    // The text the box shows; nullopt while no maker is given.
    std::optional<QString> configurationText() const;
    // What the copy button does: puts the text on the clipboard as its only
    // content and reads "Copied!" for 2 seconds (counted from the first copy).
    void copyConfiguration();

private:
    QWidget* makeTitle();
    QWidget* makeSteps();
    QWidget* makeConfigurationBox();
    StyledButton* makeCopyButton();
    void setConfigCopied(bool copied);

    QString url_;
    ConfigurationMaker configurationMaker_;
    bool configCopied_ = false;
    StyledButton* copyButton_ = nullptr;
    QLabel* configurationLabel_ = nullptr;
};

}  // namespace brimlet
