/*
 * Chooses the installer sheet's text from the step at which installation failed.
 */
#include "ClientSetup/RuntimeInstallError.h"

namespace brimlet {

RuntimeInstallError::RuntimeInstallError(Step step, std::string domain, long code, std::string message)
    : DomainError(std::move(domain), code, std::move(message)), step_(step) {}

std::string RuntimeInstallError::sheetDescription() const {
    switch (step_) {
        case Step::status:
            // Shows code 0 whatever code the error holds; for a bad download status that code is
            // the HTTP status.
            return "The operation couldn't be completed. (" + domain() + " error 0.)";
        case Step::invalidURL:
            // Said plainly: a person cannot act on "Invalid URL error 0".
            return "The bridge runtime has no valid download address, so it cannot be downloaded.";
        case Step::unzipStatus:
        case Step::missingExecutable:
            // Here the domain itself holds the details. For an unzip exit of 9 it reads "Unzip
            // failed with status 9: output", followed by "error 9.".
            return "The operation couldn't be completed. (" + domain() + " error " + std::to_string(code()) + ".)";
        default:
            // Every other step shows the error's own description.
            return localizedDescription();
    }
}

}  // namespace brimlet
