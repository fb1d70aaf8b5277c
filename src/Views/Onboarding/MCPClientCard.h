#pragma once

#include <functional>

#include <QIcon>
#include <QWidget>

#include "ClientSetup/MCPClient.h"

namespace brimlet {

// A selectable card for one installed client: its icon and name, and a
// selection mark at the top-trailing corner. A click reports the negated
// selection through `onToggle`; the page redraws the card.
class MCPClientCard : public QWidget {
    Q_OBJECT

public:
    MCPClientCard(MCPClient client, bool isSelected, std::function<void(bool)> onToggle, QWidget* parent = nullptr);

    MCPClient client() const { return client_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);

    // The client's icon from its desktop entry (a theme name or a file), or a null icon.
    static QIcon icon(MCPClient client);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MCPClient client_;
    bool isSelected_;
    std::function<void(bool)> onToggle_;
    QIcon icon_;
};

}  // namespace brimlet
