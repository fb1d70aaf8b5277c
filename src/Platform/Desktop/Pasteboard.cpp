/*
 * Reads and writes plain text on the application's clipboard through QClipboard.
 */
#include "Platform/Desktop/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace brimlet {

void Pasteboard::copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString Pasteboard::text() { return QGuiApplication::clipboard()->text(); }

}  // namespace brimlet
