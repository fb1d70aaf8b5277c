#pragma once

#include <QWidget>

namespace brimlet {

// A window backdrop standing for the platform's translucent materials: it
// fills its area with the material's tint (the window itself must be
// translucent for the desktop to show through). The material is fixed at
// creation; the backdrop stays vivid while its window is in the background.
class VibrantBG : public QWidget {
    Q_OBJECT

public:
    // The materials the windows use, with the platform's raw values.
    enum class Material { hudWindow = 13, underWindowBackground = 21 };

    explicit VibrantBG(Material material, QWidget* parent = nullptr);

    Material material() const { return material_; }
    QColor tint() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Material material_;
};

}  // namespace brimlet
