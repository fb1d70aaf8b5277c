/*
 * Builds the display strings and colours the views show for each feature group. It reads them from
 * a fixed table indexed by the feature's case value and converts them to Qt types. It also orders
 * a set of features by display name. Each getter looks the feature up afresh, and the table is
 * built once on first use. The icon colour is stored as a function and is only called when asked
 * for, so each call returns the colour the colour function gives at that moment.
 */
#include "Views/Models/FeaturePresentation.h"

#include <algorithm>

#include "Views/Style/SystemColors.h"

namespace brimlet::FeaturePresentation {
namespace {

// One table row: the UTF-8 description, the symbol name, and a function that yields the symbol's
// colour.
struct Presentation {
    const char* description;
    const char* iconName;
    QColor (*iconColor)();
};

// In case order.
const Presentation& presentation(BrimletFeature feature) {
    // Eight rows, indexed by static_cast<size_t>(feature), so `feature` must hold a case value
    // from 0 to 7. A row's position must match its case, or every getter returns another group's
    // text.
    static const Presentation table[] = {
        {"Create and manage tasks and reminders", "checklist", SystemColors::blue},
        {"Schedule events and manage your calendar", "calendar", SystemColors::red},
        {"Control Apple Music playback and library", "music.note", SystemColors::pink},
        {"Get weather information and forecasts", "cloud.sun", SystemColors::orange},
        {"Create and search through your notes", "note.text", SystemColors::yellow},
        {"Read and send emails", "envelope", SystemColors::blue},
        {"Search locations and get directions", "map", SystemColors::green},
        {"Send and search messages", "message", SystemColors::green},
    };
    return table[static_cast<size_t>(feature)];
}

}  // namespace

QString displayName(BrimletFeature feature) {
    const std::string_view name = brimlet::displayName(feature);
    // Passes the length explicitly, so the conversion does not depend on the view being
    // null-terminated.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString featureDescription(BrimletFeature feature) { return QString::fromUtf8(presentation(feature).description); }

QString iconName(BrimletFeature feature) { return QString::fromUtf8(presentation(feature).iconName); }

// Calls the stored colour function at each request rather than caching its result.
QColor iconColor(BrimletFeature feature) { return presentation(feature).iconColor(); }

std::vector<BrimletFeature> sortedByDisplayName(const std::set<BrimletFeature>& features) {
    std::vector<BrimletFeature> sorted(features.begin(), features.end());
    // The set hands over its features in the set's order. The stable sort keeps that order among
    // features whose display names compare equal.
    std::stable_sort(sorted.begin(), sorted.end(), [](BrimletFeature a, BrimletFeature b) {
        return brimlet::displayName(a) < brimlet::displayName(b);
    });
    return sorted;
}

}  // namespace brimlet::FeaturePresentation
