/*
 * Creates a minimal Notes store in the fixture's temporary directory: one table shared by
 * accounts, folders and notes, keyed by Z_PK, and a metadata row whose Z_UUID goes into note
 * identifiers. Rows 1 to 3 are the account, the live folder 2 and folder 3, which is marked for
 * deletion; addNote appends notes from row 11 up.
 */
#include "Tools/Notes/NotesFixture.h"

namespace brimlet::testing {
NotesFixture::NotesFixture()
    : database_(directory_.file("NoteStore.sqlite")), tools_(directory_.file("NoteStore.sqlite")) {
    database_.execute(R"(
        CREATE TABLE ziccloudsyncingobject (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZTITLE1 VARCHAR,
            ZTITLE2 VARCHAR, ZFOLDER INTEGER, ZMODIFICATIONDATE1 TIMESTAMP, ZSNIPPET VARCHAR, ZNAME VARCHAR,
            ZIDENTIFIER VARCHAR, ZISPASSWORDPROTECTED INTEGER, ZISPINNED INTEGER, ZACCOUNT4 INTEGER,
            ZMARKEDFORDELETION INTEGER);
        CREATE TABLE z_metadata (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);
        INSERT INTO z_metadata VALUES (1, 'STORE-UUID', NULL);
        INSERT INTO ziccloudsyncingobject (Z_PK, ZNAME, ZMARKEDFORDELETION) VALUES (1, 'iCloud', 0);
        INSERT INTO ziccloudsyncingobject (Z_PK, ZTITLE2, ZACCOUNT4, ZMARKEDFORDELETION) VALUES (2, 'Notes', 1, 0);
        INSERT INTO ziccloudsyncingobject (Z_PK, ZTITLE2, ZMARKEDFORDELETION) VALUES (3, 'Recently Deleted', 1);
    )");
}

int NotesFixture::addNote(const NoteRow& row) {
    // rows_ starts at 10, so the first note is row 11 and the second is row 12, clear of the three
    // fixed rows.
    int pk = ++rows_;
    // The date is stored as Unix seconds less a fixed offset, plus a quarter second that the
    // search must not show. The identifier is NOTE-<row>, and every note belongs to account 1.
    database_.execute(
        "INSERT INTO ziccloudsyncingobject (Z_PK, ZTITLE1, ZFOLDER, ZMODIFICATIONDATE1, ZSNIPPET, ZIDENTIFIER, "
        "ZISPASSWORDPROTECTED, ZISPINNED, ZACCOUNT4, ZMARKEDFORDELETION) VALUES (" +
        std::to_string(pk) + ", " + FixtureDatabase::literal(row.title) + ", " + std::to_string(row.folder) + ", strftime('%s', " +
        FixtureDatabase::literal(row.modifiedAt) + ") - 978307200 + 0.25, " + FixtureDatabase::literal(row.snippet) + ", 'NOTE-" + std::to_string(pk) +
        "', " + (row.locked ? "1" : "0") + ", " + (row.pinned ? "1" : "0") + ", 1, " + (row.deleted ? "1" : "0") +
        ")");
    return pk;
}

}  // namespace brimlet::testing
