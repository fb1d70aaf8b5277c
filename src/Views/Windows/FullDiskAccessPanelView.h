#pragma once

#include <QWidget>

namespace brimlet {

class StyledButton;

// The Full Disk Access help panel's window and content, 400 x 320: a header,
// three numbered steps and the "Open System Settings" button, which opens
// Brimlet's own help on granting file access and then closes the panel.
class FullDiskAccessPanelView : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;
    static constexpr int panelHeight = 320;

    explicit FullDiskAccessPanelView(QWidget* parent = nullptr);

    StyledButton* openSettingsButton() const { return openSettings_; }

signals:
    // The settings stand-in was opened; the controller hides the panel.
    void settingsOpened();

private:
    QWidget* makeHeader();
    QWidget* makeInstructions();

    StyledButton* openSettings_;
};

}  // namespace brimlet
