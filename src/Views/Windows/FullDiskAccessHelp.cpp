/*
 * Builds the Linux help for data access: a fixed title, a text naming the Notes and Messages
 * database paths, and an alert over the opener that shows them.
 */
#include "Views/Windows/FullDiskAccessHelp.h"

#include <QLabel>

#include "Platform/Database/AppDatabasePaths.h"
#include "Views/Windows/AlertDialogView.h"

namespace brimlet {

QString FullDiskAccessHelp::title() { return QStringLiteral("Full Disk Access on Linux"); }

QString FullDiskAccessHelp::text() {
    // The paths are looked up on each call and filled into %1 and %2 in that order, Notes first.
    return QStringLiteral(
               "Brimlet's Notes and Messages tools read their databases, read-only, in the folders that "
               "BRIMLET_NOTES_DIR and BRIMLET_MESSAGES_DIR name:\n\n"
               "• Notes: %1\n"
               "• Messages: %2\n\n"
               "Your user account must be able to read these files and open the folders above them (for "
               "example chmod u+r on each file, chmod u+rx on the folders). If Brimlet runs in a sandbox, "
               "let it read these folders there.")
        .arg(QString::fromStdString(AppDatabasePaths::notesDatabase()),
             QString::fromStdString(AppDatabasePaths::messagesDatabase()));
}

AlertDialogView* FullDiskAccessHelp::show(QWidget* opener) {
    auto* alert = new AlertDialogView(title(), text(), {QStringLiteral("OK")}, opener, alertWidth);
    // The text is left-aligned and selectable, so the user can copy a path out of the alert.
    alert->messageLabel()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    alert->messageLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    alert->present();
    return alert;
}

}  // namespace brimlet
