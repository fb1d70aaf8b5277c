/*
 * Lets a styled button hold a row of child widgets. The row is a horizontal layout inset by the
 * style's padding; its items let clicks through to the button, and its size hints become the
 * button's.
 */
#include "Views/Controls/StyledRowButton.h"

#include <QHBoxLayout>

#include "Views/Style/ButtonStyle.h"

namespace brimlet {

StyledRowButton::StyledRowButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : StyledButton(style, parent), row_(new QHBoxLayout(this)) {
    // The padding is read once from the constructor's style; a later setButtonStyle leaves the
    // margins as they are.
    const QMarginsF padding = style->padding();
    row_->setContentsMargins(qRound(padding.left()), qRound(padding.top()), qRound(padding.right()),
                             qRound(padding.bottom()));
    row_->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StyledRowButton::addItem(QWidget* item) {
    // Clicks land on the button, not on the item.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_->addWidget(item, 0, Qt::AlignVCenter);
}

void StyledRowButton::addStretch() { row_->addStretch(1); }

// The size follows the layout instead of StyledButton's label-based sizing.
QSize StyledRowButton::sizeHint() const { return row_->sizeHint(); }

QSize StyledRowButton::minimumSizeHint() const { return row_->minimumSize(); }

}  // namespace brimlet
