#pragma once

#include <memory>

#include "Views/Controls/StyledButton.h"

class QHBoxLayout;

namespace brimlet {

// A styled button whose label is a row of child widgets (symbols, texts and
// spacers) laid out inside the style's padding; it fills the width it gets.
class StyledRowButton : public StyledButton {
    Q_OBJECT

public:
    explicit StyledRowButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent = nullptr);

    QHBoxLayout* row() const { return row_; }
    // Adds a child that lets clicks through to the button.
    void addItem(QWidget* item);
    void addStretch();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QHBoxLayout* row_;
};

}  // namespace brimlet
