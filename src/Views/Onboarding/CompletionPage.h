#pragma once

#include <functional>

#include <QWidget>

namespace brimlet {

// The onboarding's last page: setup is done. "Let's Create Magic" shows the
// menu-bar hint; the run finishes (`onFinish`) when that hint goes away.
class CompletionPage : public QWidget {
    Q_OBJECT

public:
    // Shows the hint and calls `onDismiss` once when it ends.
    using ShowMenuBarReminder = std::function<void(std::function<void()> onDismiss)>;

    CompletionPage(std::function<void()> onFinish, ShowMenuBarReminder showMenuBarReminder, QWidget* parent = nullptr);

    void showMenuBarReminder();

private:
    std::function<void()> onFinish_;
    ShowMenuBarReminder showMenuBarReminder_;
};

}  // namespace brimlet
