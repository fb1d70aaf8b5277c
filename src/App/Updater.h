#pragma once

#include <string>

#include <QObject>

#include "Platform/Update/UpdateCheckResult.h"

namespace brimlet {

// Checks the release feed on request and shows what it found. It can check
// while a feed address is configured and no check is running; it never
// downloads or runs anything itself.
class Updater : public QObject {
    Q_OBJECT

public:
    explicit Updater(std::string feedURL, QObject* parent = nullptr);

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    const std::string& feedURL() const { return feedURL_; }

    // Reads the feed off the GUI thread; the result arrives on the GUI thread.
    void checkForUpdates();

    // Whether a finished check opens a dialog (tests read the signal instead).
    void setShowsResults(bool shows) { showsResults_ = shows; }

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const brimlet::UpdateCheckResult& result);

private:
    void setCanCheck(bool canCheck);
    void finish(const UpdateCheckResult& result);
    void showResult(const UpdateCheckResult& result) const;

    std::string feedURL_;
    bool canCheckForUpdates_ = false;
    bool checking_ = false;
    bool showsResults_ = true;
};

}  // namespace brimlet
Q_DECLARE_METATYPE(brimlet::UpdateCheckResult)
