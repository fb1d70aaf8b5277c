/*
 * Builds and manages one XDG autostart file. mainAppService fills a service with the path under
 * the config home, the running program's path and the installed icon. entryContents renders the
 * desktop-entry text from those three fields. registerService, unregisterService and isRegistered
 * then write, delete and inspect that single file, and instances share nothing but the file on
 * disk.
 */
#include "Platform/ServiceManagement/LoginItemService.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/XDGPaths.h"

namespace brimlet {
namespace {

// Reads the /proc/self/exe link; when it cannot be read, the Exec line gets the bare name
// "brimlet" instead of a path.
std::string runningExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("brimlet") : path.string();
}

// Only an exact "Hidden=true" line counts, with no trimming; a file that cannot be opened yields
// no lines and so reads as not hidden.
bool hasHiddenKey(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line == "Hidden=true") return true;
    return false;
}

}  // namespace

LoginItemService::LoginItemService(std::string entryPath, std::string executable, std::string icon)
    : entryPath_(std::move(entryPath)), executable_(std::move(executable)), icon_(std::move(icon)) {}

LoginItemService LoginItemService::mainAppService() {
    return LoginItemService(XDGPaths::configHome() + "/autostart/" + entryFileName, runningExecutable(),
                            installedIconPath());
}

std::string LoginItemService::installedIconPath() {
    return XDGPaths::dataHome() + "/icons/hicolor/scalable/apps/app.zub.brimlet.svg";
}

std::string LoginItemService::quoteExecArgument(const std::string& argument) {
    static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string escaped;
    bool needsQuotes = argument.empty();
    for (char c : argument) {
        if (reserved.find(c) != std::string::npos) needsQuotes = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
        if (c == '%') escaped += '%';
        escaped += c;
    }
    return needsQuotes ? "\"" + escaped + "\"" : escaped;
}

std::string LoginItemService::entryContents() const {
    std::ostringstream text;
    text << "[Desktop Entry]\n"
         << "Type=Application\n"
         << "Name=Brimlet\n"
         << "Comment=Local MCP server for your apps and data\n"
         << "Exec=" << quoteExecArgument(executable_) << "\n"
         << "Icon=" << icon_ << "\n"
         << "Terminal=false\n"
         << "X-GNOME-Autostart-enabled=true\n";
    return text.str();
}

void LoginItemService::registerService() const {
    try {
        // Whatever the writer throws is rethrown as std::runtime_error naming the entry path, so
        // callers see one exception type.
        AtomicFileWriter::write(entryPath_, entryContents(), 0644);
    } catch (const std::exception& error) {
        throw std::runtime_error("Cannot write the autostart entry " + entryPath_ + ": " + error.what());
    }
}

void LoginItemService::unregisterService() const {
    std::error_code error;
    // With the error_code overload a missing entry is not an error, so unregistering an absent
    // entry succeeds.
    std::filesystem::remove(entryPath_, error);
    if (error) throw std::runtime_error("Cannot remove the autostart entry " + entryPath_ + ": " + error.message());
}

bool LoginItemService::isRegistered() const {
    std::error_code error;
    // The error_code overload makes a missing or inaccessible path read as false instead of
    // throwing.
    return std::filesystem::is_regular_file(entryPath_, error) && !hasHiddenKey(entryPath_);
}

}  // namespace brimlet
