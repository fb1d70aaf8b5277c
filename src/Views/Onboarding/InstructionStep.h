#pragma once

#include <cstdint>

#include <QWidget>

namespace brimlet {

// One numbered instruction: the number on a small filled circle, the text
// (at most two lines) beside it, on a rounded tile.
class InstructionStep : public QWidget {
    Q_OBJECT

public:
    InstructionStep(std::int64_t number, const QString& text, QWidget* parent = nullptr);

    std::int64_t number() const { return number_; }
    const QString& text() const { return text_; }

private:
    std::int64_t number_;
    QString text_;
};

}  // namespace brimlet
