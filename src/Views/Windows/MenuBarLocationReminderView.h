#pragma once

#include <functional>

#include <QWidget>

namespace brimlet {

// The content of the menu-bar hint: where Brimlet lives, and "Got It".
class MenuBarLocationReminderView : public QWidget {
    Q_OBJECT

public:
    explicit MenuBarLocationReminderView(std::function<void()> onContinue, QWidget* parent = nullptr);
};

}  // namespace brimlet
