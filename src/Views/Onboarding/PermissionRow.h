#pragma once

#include <functional>

#include <QWidget>

namespace brimlet {

// One permission on the onboarding's permissions page: its symbol, title,
// whether it is granted (or was refused), and a "Grant" button while it is
// not granted.
class PermissionRow : public QWidget {
    Q_OBJECT

public:
    PermissionRow(const QString& icon, const QString& title, bool isGranted, bool isRefused,
                  std::function<void()> onRequest, QWidget* parent = nullptr);

    bool isGranted() const { return isGranted_; }

private:
    bool isGranted_;
};

}  // namespace brimlet
