#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace brimlet {

class StyledButton;

// An alert in Brimlet's own dialog style, on the card of the consent
// question: the app icon, a bold title, the message and the buttons side by
// side, the last one the default (drawn in blue, focused first). It belongs
// to the view that opened it: it is that view's child, opens centred on the
// view's window and kept inside the screen's visible area, and closes when
// that window hides or goes. Opened while a popover shows, it is a popup
// itself (a window of its own would end the popover); otherwise a dialog
// modal to the opener's window. It takes the keyboard only when the user's own
// input in Brimlet just asked for it; otherwise (an alert at the end of a
// wait) it shows above the others without the keyboard, and modal to no
// window. It deletes itself once closed.
class AlertDialogView : public QWidget {
    Q_OBJECT

public:
    // No button clicked: Escape, a click outside a popup alert, the opener gone.
    static constexpr int noButton = -1;
    static constexpr int defaultWidth = 320;

    // `opener` may be null: the alert then opens on the screen under the pointer.
    AlertDialogView(const QString& title, const QString& message, const QStringList& buttons, QWidget* opener,
                    int width = defaultWidth);

    void present();
    void setMessage(const QString& message);

    bool isPopup() const { return windowType() == Qt::Popup; }
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    const QList<StyledButton*>& buttons() const { return buttons_; }

signals:
    // Once, as the alert closes: the index of the button clicked, or noButton.
    void finished(int button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(int button);
    // Takes the height its wrapped lines need at its width.
    void fitHeight();

    QPointer<QWidget> openerWindow_;
    QLabel* title_;
    QLabel* message_;
    QList<StyledButton*> buttons_;
    bool finished_ = false;
};

}  // namespace brimlet
