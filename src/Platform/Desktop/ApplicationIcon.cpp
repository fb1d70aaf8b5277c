/*
 * Gives the application its window icon and desktop-file name, and installs the compiled-in SVG
 * icon as a file at the path LoginItemService names. apply compares the resource's bytes with that
 * file and writes only when they differ, returning the reason as text instead of throwing.
 */
#include "Platform/Desktop/ApplicationIcon.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <QFile>
#include <QGuiApplication>

#include "Platform/Desktop/ShellResources.h"
#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/ServiceManagement/LoginItemService.h"

namespace brimlet {
namespace {

const QString resource = QStringLiteral(":/shell/AppIcon.svg");

std::string fileContents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

QIcon ApplicationIcon::icon() {
    ShellResources::ensureLoaded();
    return QIcon(resource);
}

std::optional<std::string> ApplicationIcon::apply() {
    QGuiApplication::setWindowIcon(icon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopFileName));
    QFile image(resource);
    if (!image.open(QIODevice::ReadOnly)) return "the icon is not compiled in";
    const QByteArray bytes = image.readAll();
    const std::string svg(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string path = LoginItemService::installedIconPath();
    // A file that is missing or unreadable reads as empty, so it differs from any non-empty icon
    // and gets written.
    if (fileContents(path) == svg) return std::nullopt;
    try {
        // 0644: readable by everyone, writable only by the user.
        AtomicFileWriter::write(path, svg, 0644);
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::nullopt;
}

}  // namespace brimlet
