/*
 * Checks the feature catalogue against fixed tables: each BrimletFeature's display name,
 * description, icon and color from FeaturePresentation, its tool list from featureToolCatalog, the
 * sums FeatureToolCatalog::toolCount gives for sets of features, tool-name uniqueness across all
 * features, and the order sortedByDisplayName yields. Each *_data slot declares columns and rows
 * that QTest feeds to the slot of the same name, where QFETCH reads them back by column name and
 * type. The per-feature counts listed here (6+5+18+1+5+8+10+3) add up to the 56 the other tests
 * expect.
 */
#include <QTest>

#include <set>

#include "Views/Models/FeaturePresentation.h"
#include "Views/Models/FeatureToolCatalog.h"
#include "Views/Style/SystemColors.h"

using namespace brimlet;

// Registers the enum with Qt's meta-type system; without it addColumn<BrimletFeature> and QFETCH
// could not carry the enum in a data row.
Q_DECLARE_METATYPE(brimlet::BrimletFeature)

class FeatureCatalogueTests : public QObject {
    Q_OBJECT

private slots:
    void presentation_data() {
        QTest::addColumn<BrimletFeature>("feature");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstTool");
        QTest::addColumn<QString>("lastTool");
        // The first and last tool names pin both ends of each catalog's order; for weather, with a
        // single tool, they are the same name.
        QTest::newRow("reminders") << BrimletFeature::reminders << "Reminders" << "Create and manage tasks and reminders"
                                   << "checklist" << SystemColors::blue() << 6 << "reminder_list_lists"
                                   << "eventkit_check_permissions";
        QTest::newRow("calendar") << BrimletFeature::calendar << "Calendar" << "Schedule events and manage your calendar"
                                  << "calendar" << SystemColors::red() << 5 << "calendar_list" << "calendar_delete_event";
        QTest::newRow("music") << BrimletFeature::music << "Apple Music" << "Control Apple Music playback and library"
                               << "music.note" << SystemColors::pink() << 18 << "music_play" << "music_get_current_queue";
        QTest::newRow("weather") << BrimletFeature::weather << "Weather" << "Get weather information and forecasts"
                                 << "cloud.sun" << SystemColors::orange() << 1 << "weather_get" << "weather_get";
        QTest::newRow("notes") << BrimletFeature::notes << "Notes" << "Create and search through your notes"
                               << "note.text" << SystemColors::yellow() << 5 << "notes_create" << "notes_check_permissions";
        QTest::newRow("mail") << BrimletFeature::mail << "Mail" << "Read and send emails" << "envelope"
                              << SystemColors::blue() << 8 << "mail_send" << "mail_mark_all_read";
        QTest::newRow("maps") << BrimletFeature::maps << "Maps" << "Search locations and get directions" << "map"
                              << SystemColors::green() << 10 << "location_search" << "location_check_permissions";
        QTest::newRow("messages") << BrimletFeature::messages << "Messages" << "Send and search messages" << "message"
                                  << SystemColors::green() << 3 << "messages_search_chats" << "messages_send";
    }

    void presentation() {
        QFETCH(BrimletFeature, feature);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        QFETCH(int, count);
        QFETCH(QString, firstTool);
        QFETCH(QString, lastTool);
        QCOMPARE(FeaturePresentation::displayName(feature), name);
        QCOMPARE(FeaturePresentation::featureDescription(feature), description);
        QCOMPARE(FeaturePresentation::iconName(feature), icon);
        QCOMPARE(FeaturePresentation::iconColor(feature), color);
        const auto tools = featureToolCatalog(feature);
        QCOMPARE(int(tools.size()), count);
        QCOMPARE(FeatureToolCatalog::toolCount(feature), count);
        // The name goes through data() and size() so the conversion takes exactly its length
        // without needing a terminating null; every row has a count of at least one, so front()
        // and back() have an element.
        QCOMPARE(QString::fromUtf8(tools.front().name.data(), tools.front().name.size()), firstTool);
        QCOMPARE(QString::fromUtf8(tools.back().name.data(), tools.back().name.size()), lastTool);
    }

    void setCounts_data() {
        QTest::addColumn<QList<int>>("features");
        QTest::addColumn<long long>("total");
        // Indices become BrimletFeature by value, so these rows hold only if 0 is reminders (6
        // tools) and 1 is calendar (5); together they give 11, all eight give 56, and an empty set
        // gives 0.
        QTest::newRow("none") << QList<int>{} << 0LL;
        QTest::newRow("reminders only") << QList<int>{0} << 6LL;
        QTest::newRow("calendar only") << QList<int>{1} << 5LL;
        QTest::newRow("reminders and calendar") << QList<int>{0, 1} << 11LL;
        QTest::newRow("all eight") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 56LL;
    }

    void setCounts() {
        QFETCH(QList<int>, features);
        QFETCH(long long, total);
        std::set<BrimletFeature> set;
        for (int index : features) set.insert(static_cast<BrimletFeature>(index));
        QCOMPARE(FeatureToolCatalog::toolCount(set), total);
    }

    // Every tool is counted in rows and its name put in a set; the set reaching the same 56 as
    // rows means no name repeats across features.
    void toolNamesAreUniqueAndCheckPermissionsCountsUnderReminders() {
        std::set<std::string_view> names;
        size_t rows = 0;
        for (BrimletFeature feature : allBrimletFeatures()) {
            for (const auto& tool : featureToolCatalog(feature)) {
                names.insert(tool.name);
                ++rows;
                QVERIFY(!tool.description.empty());
                // The eventkit_check_permissions tool must sit under reminders only, not under
                // calendar.
                if (tool.name == "eventkit_check_permissions") QCOMPARE(feature, BrimletFeature::reminders);
            }
        }
        QCOMPARE(rows, size_t(56));
        QCOMPARE(names.size(), size_t(56));
    }

    void displayNameOrder() {
        const auto& all = allBrimletFeatures();
        QStringList names;
        // The brace list builds the argument from the range of all features; the expected list is
        // plain alphabetical order of the visible names.
        for (BrimletFeature feature : FeaturePresentation::sortedByDisplayName({all.begin(), all.end()}))
            names << FeaturePresentation::displayName(feature);
        QCOMPARE(names, (QStringList{"Apple Music", "Calendar", "Mail", "Maps", "Messages", "Notes", "Reminders",
                                     "Weather"}));
    }
};

// Runs with a QCoreApplication, as nothing here creates a widget.
QTEST_GUILESS_MAIN(FeatureCatalogueTests)
#include "FeatureCatalogueTests.moc"
