/*
 * Parses text strictly as a URL and hands it to the desktop's default handler only when it carries
 * a scheme.
 */
#include "Platform/Desktop/Workspace.h"

#include <QDesktopServices>
#include <QUrl>

namespace brimlet {

bool Workspace::isOpenableURL(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    // Text with no scheme, such as a bare host name, is refused here.
    return url.isValid() && !url.scheme().isEmpty() && !url.isRelative();
}

bool Workspace::openURL(const QString& text) {
    if (!isOpenableURL(text)) return false;
    return QDesktopServices::openUrl(QUrl(text, QUrl::StrictMode));
}

}  // namespace brimlet
