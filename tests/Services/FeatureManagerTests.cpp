/*
 * Tests how the feature manager loads, changes and stores the set of enabled features, kept in a
 * JSON user-defaults file under BrimletEnabledFeatures, and the raw values and display names of
 * the feature enum. Loading falls back to a default set unless a usable list is stored, logs which
 * of the two it used, and never writes. Each change is saved at once and fires the will-change and
 * did-change callbacks.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Services/FeatureManager.h"
#include "support/TemporaryDirectory.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

using Features = std::set<BrimletFeature>;

TEST(FeatureManagerTests, LoadsTheStoredSet) {
    struct Case {
        // nullptr means the file is never written, so the defaults hold no value for the key.
        const char* stored;  // nullptr: no value stored
        Features expected;
        const char* logPrefix;
    };
    // A stored value that is not an array, is an empty array, or holds a non-string element gives
    // the default set. Otherwise unknown strings are dropped and duplicates collapse. Matching is
    // exact and case-sensitive, so "Mail" and " mail" are unknown and the loaded set can end up
    // empty.
    const Case cases[] = {
        {nullptr, {BrimletFeature::reminders, BrimletFeature::calendar}, "📂 Using default enabled features: "},
        {"[]", {BrimletFeature::reminders, BrimletFeature::calendar}, "📂 Using default enabled features: "},
        {R"("music")", {BrimletFeature::reminders, BrimletFeature::calendar}, "📂 Using default enabled features: "},
        {R"(["music", 1])", {BrimletFeature::reminders, BrimletFeature::calendar}, "📂 Using default enabled features: "},
        {R"(["music", "unknown", "music"])", {BrimletFeature::music}, "📂 Loaded saved enabled features: "},
        {R"(["unknown", "Mail", " mail"])", {}, "📂 Loaded saved enabled features: "},
    };
    for (const auto& c : cases) {
        testing::TemporaryDirectory folder;
        if (c.stored) std::ofstream(folder.file("d.json")) << R"({"BrimletEnabledFeatures": )" << c.stored << "}";
        UserDefaults defaults(folder.file("d.json"));
        // Cleared before the manager is built, so the prefix found below can only come from this
        // case's load.
        testing::TestLogging::sink().clear();
        FeatureManager manager(defaults);
        EXPECT_EQ(manager.enabledFeatures(), c.expected) << (c.stored ? c.stored : "absent");
        EXPECT_TRUE(testing::TestLogging::sink().containsPrefix(c.logPrefix));
        // A key that was absent before loading must still be absent afterwards, even when the
        // default set was used.
        EXPECT_EQ(defaults.objectForKey("BrimletEnabledFeatures").has_value(), c.stored != nullptr)
            << "loading never writes";
    }
}

TEST(FeatureManagerTests, SavesEveryChangeAndNotifiesEvenWithoutChange) {
    testing::TemporaryDirectory folder;
    UserDefaults defaults(folder.file("d.json"));
    FeatureManager manager(defaults);
    int willChange = 0;
    int didChange = 0;
    manager.onWillChange([&] { ++willChange; });
    manager.onDidChange([&] { ++didChange; });

    // Enabling a feature that is already enabled still counts, so the three calls give three
    // notifications on each callback.
    manager.enableFeature(BrimletFeature::music);
    manager.enableFeature(BrimletFeature::music);
    manager.disableFeature(BrimletFeature::reminders);
    EXPECT_EQ(willChange, 3);
    EXPECT_EQ(didChange, 3);
    // Starting from the default set, music is added and reminders is removed.
    EXPECT_EQ(manager.enabledFeatures(), (Features{BrimletFeature::calendar, BrimletFeature::music}));
    // A second manager reading the same defaults sees the changed set, which shows that each
    // change was written.
    EXPECT_EQ(FeatureManager(defaults).enabledFeatures(), manager.enabledFeatures());
    EXPECT_TRUE(testing::TestLogging::sink().contains("✅ Enabled feature: Apple Music"));
    EXPECT_TRUE(testing::TestLogging::sink().contains("❌ Disabled feature: Reminders"));

    // Setting an empty set stores an empty array rather than removing the key.
    manager.setEnabledFeatures({});
    EXPECT_EQ(defaults.stringArrayForKey("BrimletEnabledFeatures"), std::vector<std::string>{});
    EXPECT_EQ(FeatureManager(defaults).enabledFeatures(), (Features{BrimletFeature::reminders, BrimletFeature::calendar}))
        << "an empty stored list loads as the default next time";
}

TEST(BrimletFeatureTests, CasesRawValuesAndDisplayNames) {
    const char* rawValues[] = {"reminders", "calendar", "music", "weather", "notes", "mail", "maps", "messages"};
    const char* names[] = {"Reminders", "Calendar", "Apple Music", "Weather", "Notes", "Mail", "Maps", "Messages"};
    size_t index = 0;
    // allBrimletFeatures must list the eight cases in this order, since they are matched to the
    // two arrays by index.
    for (BrimletFeature feature : allBrimletFeatures()) {
        EXPECT_EQ(rawValue(feature), rawValues[index]);
        EXPECT_EQ(displayName(feature), names[index]);
        EXPECT_EQ(brimletFeatureFromRawValue(rawValues[index]), feature);
        ++index;
    }
    EXPECT_EQ(index, 8u);
    // Raw values match only in lower case, and display names are not accepted as raw values.
    EXPECT_FALSE(brimletFeatureFromRawValue("Reminders"));
    EXPECT_FALSE(brimletFeatureFromRawValue("email"));
}

}  // namespace
}  // namespace brimlet
