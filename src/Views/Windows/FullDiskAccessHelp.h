#pragma once

#include <QString>

class QWidget;

namespace brimlet {

class AlertDialogView;

// What stands in for the system's privacy settings: there is no settings
// pane to open on Linux, so Brimlet says in its own words which files its
// Notes and Messages tools read and that the user's account must be able to
// read them.
class FullDiskAccessHelp {
public:
    static QString title();
    static QString text();
    // Opens the help as an alert over `opener` (it closes with it).
    static AlertDialogView* show(QWidget* opener);

    static constexpr int alertWidth = 440;
};

}  // namespace brimlet
