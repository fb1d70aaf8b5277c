#pragma once

#include <QWidget>

namespace brimlet {

// One numbered step of the manual setup guide: a round number badge, the
// title with an optional control at its right end, and a description cut at
// two lines, on the shared tile.
class SetupStep : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of `actionView` when given.
    SetupStep(int number, const QString& title, const QString& description, QWidget* actionView = nullptr,
              QWidget* parent = nullptr);

    QWidget* actionView() const { return actionView_; }

private:
    QWidget* makeBadge(int number);

    QWidget* actionView_;
};

}  // namespace brimlet
