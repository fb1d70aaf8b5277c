#pragma once

#include <string>

#include "Platform/Foundation/DomainError.h"

namespace brimlet {

// Why an installation of the bridge runtime stopped. Its domain and code are
// those the installer sheet reports; its message is the failure's own text.
class RuntimeInstallError : public DomainError {
public:
    enum class Step {
        createFolder,
        invalidURL,
        download,
        status,
        placeArchive,
        digest,
        unsafeArchive,
        removeUnpacked,
        placeUnpacked,
        startUnzip,
        unzipStatus,
        missingExecutable,
        setMode,
    };

    RuntimeInstallError(Step step, std::string domain, long code, std::string message);

    Step step() const { return step_; }

    // The description the installer sheet shows: the platform's sentence for
    // an error value that names only its domain and code, a plain sentence
    // for a download address that is not valid, or the failure's own text
    // for file, transfer and start failures.
    std::string sheetDescription() const;

private:
    Step step_;
};

}  // namespace brimlet
