#pragma once

#include <QPointer>
#include <QWidget>

#include "Views/Windows/AlertDialogView.h"

namespace brimlet {

class StyledButton;

// The Full Disk Access help panel's window and content, 400 x 320: a header,
// three numbered steps saying what access means on Linux (the Notes and
// Messages databases in their configured folders, readable by the user) and
// the "Show Folders" button, which shows those folders in an alert over the
// panel and closes the panel once the alert is dismissed.
class FullDiskAccessPanelView : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;
    static constexpr int panelHeight = 320;

    explicit FullDiskAccessPanelView(QWidget* parent = nullptr);

    StyledButton* openSettingsButton() const { return openSettings_; }
    AlertDialogView* help() const { return help_; }

signals:
    // The settings' stand-in was shown and dismissed; the controller hides the panel.
    void settingsOpened();

private:
    QWidget* makeHeader();
    QWidget* makeInstructions();

    StyledButton* openSettings_;
    QPointer<AlertDialogView> help_;
};

}  // namespace brimlet
