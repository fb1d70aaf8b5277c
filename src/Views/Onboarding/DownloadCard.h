#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace brimlet {

// A download card of the no-clients view: a picture (or a symbol in a
// colour when the picture is missing) above a title on a rounded tile; it
// grows to 1.02 with a spring while the pointer is over it and opens its
// web address when clicked.
class DownloadCard : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString imageAsset;  // a picture resource; missing means the symbol is drawn
        int imageSize;
        QString symbol;
        QColor symbolColor;
        QString title;
        QString url;
    };

    explicit DownloadCard(Content content, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    bool isHovering() const { return hovering_; }
    double scale() const { return scale_; }

signals:
    void opened(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animateTo(double scale);

    Content content_;
    bool hovering_ = false;
    double scale_ = 1.0;
    QVariantAnimation* animation_;
};

}  // namespace brimlet
