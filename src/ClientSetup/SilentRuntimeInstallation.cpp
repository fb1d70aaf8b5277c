/*
 * Runs the runtime check at launch. When the executable is present it writes one info line and
 * returns. Otherwise it builds installer options from the configured source, runs RuntimeInstaller
 * and turns the result, or any exception, into a single info or error line. failureLine chooses
 * the wording of that error line from the step that failed.
 */
#include "ClientSetup/SilentRuntimeInstallation.h"

#include "ClientSetup/RuntimeInstaller.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Network/RuntimeReleaseServer.h"

namespace brimlet {
namespace {

// Only status and unzipStatus put the numeric code in the line. Steps without their own wording
// fall to the default, which carries only the error's description.
std::string failureLine(const RuntimeInstallError& error) {
    using Step = RuntimeInstallError::Step;
    switch (error.step()) {
        case Step::invalidURL:
            return "🔧 Invalid bun download URL";
        case Step::status:
            return "🔧 Bun download failed with status: " + std::to_string(error.code());
        case Step::unzipStatus:
            return "🔧 Bun extraction failed with status " + std::to_string(error.code()) + ": " +
                   error.localizedDescription();
        case Step::missingExecutable:
            return "🔧 Bun binary not found after extraction. Contents: " + error.localizedDescription();
        default:
            return "🔧 Failed to install bun dependency: " + error.localizedDescription();
    }
}

}  // namespace

SilentRuntimeInstallation::Source SilentRuntimeInstallation::configuredSource() {
    return {RuntimeReleaseServer::downloadURL(), RuntimeReleaseServer::expectedSHA256()};
}

void SilentRuntimeInstallation::checkAndInstallBunIfNeeded(const ComponentLogger& logger, const RuntimeLayout& layout,
                                                           const Source& source, std::function<bool()> shouldStop) {
    if (layout.isInstalled()) {
        logger.info("🔧 Bun dependency already installed at " + layout.executable);
        return;
    }
    logger.info("🔧 Bun dependency not found, starting silent installation...");
    RuntimeInstaller::Options options;
    options.downloadURL = source.downloadURL;
    options.expectedSHA256 = source.expectedSHA256;
    // afterStatusCheck keeps a download whose status was refused from ever being placed as the
    // archive.
    options.placement = RuntimeInstaller::ArchivePlacement::afterStatusCheck;
    options.shouldStop = std::move(shouldStop);
    try {
        const std::string path = RuntimeInstaller(layout).install(options);
        logger.info("🔧 Bun dependency installed successfully at " + path);
    } catch (const RuntimeInstallError& error) {
        logger.error(failureLine(error));
    } catch (const std::exception& error) {
        logger.error("🔧 Failed to install bun dependency: " + std::string(error.what()));
    }
}

}  // namespace brimlet
