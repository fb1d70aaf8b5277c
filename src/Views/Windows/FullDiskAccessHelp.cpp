#include "Views/Windows/FullDiskAccessHelp.h"

#include <QMessageBox>

#include "Platform/Foundation/XDGPaths.h"
#include "Platform/Privacy/FullDiskAccessProbe.h"

namespace brimlet {

QString FullDiskAccessHelp::title() { return QStringLiteral("Full Disk Access on Linux"); }

QString FullDiskAccessHelp::text() {
    const QString home = QString::fromStdString(XDGPaths::home());
    const QString probe = QString::fromStdString(FullDiskAccessProbe::privacyDatabasePath());
    return QStringLiteral(
               "Linux has no Full Disk Access switch to turn on. What matters is that your user account can read "
               "the files Brimlet's Notes and Messages tools open, read-only:\n\n"
               "• Messages: %1/Library/Messages/chat.db\n"
               "• Notes: %1/Library/Group Containers/group.com.apple.notes/NoteStore.sqlite\n\n"
               "To grant access:\n"
               "1. Make sure these files belong to you and are readable, for example with "
               "chmod u+r on each file and chmod u+rx on the folders above it.\n"
               "2. If Brimlet runs in a sandbox (Flatpak or Snap), allow it to read those folders in the sandbox's "
               "permission settings.\n"
               "3. Brimlet reports Full Disk Access as granted when it can read the privacy database at "
               "%2 (set BRIMLET_PRIVACY_DB to use another file).")
        .arg(home, probe);
}

void FullDiskAccessHelp::show() {
    auto* box = new QMessageBox(QMessageBox::Information, title(), text());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->open();
}

}  // namespace brimlet
