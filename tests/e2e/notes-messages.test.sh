#!/usr/bin/env bash
# The notes and messages tools through the running endpoint: chats and notes are
# read from fixture databases in the user's folders (read-only), and a message
# goes out through the osascript double, whose received script is checked.
source "$(dirname "$0")/lib.sh"

fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
messages="$E2E_DIR/home/Library/Messages"
notes="$E2E_DIR/notes-store"
mkdir -p "$messages" "$notes" "$E2E_DIR/replies" "$E2E_DIR/scripts"

python3 - "$messages/chat.db" "$notes/NoteStore.sqlite" <<'PY'
import sqlite3, sys
chat = sqlite3.connect(sys.argv[1])
chat.executescript("""
CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT, chat_identifier TEXT, service_name TEXT, display_name TEXT);
CREATE TABLE message (ROWID INTEGER PRIMARY KEY, guid TEXT, text TEXT, service TEXT, date INTEGER,
                      is_from_me INTEGER, is_read INTEGER);
CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER);
CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY, guid TEXT, filename TEXT, mime_type TEXT);
CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER);
INSERT INTO chat VALUES (1, 'c1', '+15550100', 'SMS', 'Mira Holt');
INSERT INTO message VALUES (1, 'm1', 'see you at 8', 'SMS', 760000000000000000, 0, 1);
INSERT INTO chat_message_join VALUES (1, 1);
""")
chat.commit()
store = sqlite3.connect(sys.argv[2])
store.executescript("""
CREATE TABLE ziccloudsyncingobject (Z_PK INTEGER PRIMARY KEY, ZTITLE1, ZTITLE2, ZFOLDER, ZMODIFICATIONDATE1,
    ZSNIPPET, ZNAME, ZIDENTIFIER, ZISPASSWORDPROTECTED, ZISPINNED, ZACCOUNT4, ZMARKEDFORDELETION);
CREATE TABLE z_metadata (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255));
INSERT INTO z_metadata VALUES (1, 'STORE');
INSERT INTO ziccloudsyncingobject (Z_PK, ZNAME, ZMARKEDFORDELETION) VALUES (1, 'On My Mac', 0);
INSERT INTO ziccloudsyncingobject (Z_PK, ZTITLE2, ZMARKEDFORDELETION) VALUES (2, 'Notes', 0);
INSERT INTO ziccloudsyncingobject VALUES (3, 'Packing list', NULL, 2, 760000000, 'passport', NULL, 'N3', 0, 0, 1, 0);
""")
store.commit()
PY
checksum_before=$(sha256sum "$messages/chat.db" "$notes/NoteStore.sqlite")

cat >"$E2E_DIR/replies/1.reply" <<'REPLY'
match: System Events
---
true
REPLY
cat >"$E2E_DIR/replies/2.reply" <<'REPLY'
match: send "
---
Success
REPLY
export BRIMLET_OSASCRIPT="$fixtures/osascript/fake-osascript"
export FAKE_OSASCRIPT_REPLIES="$E2E_DIR/replies" FAKE_OSASCRIPT_LOG="$E2E_DIR/scripts"
export BRIMLET_NOTES_DIR="$notes"

e2e_start_app '["notes", "messages"]'
session=$(e2e_open_session)

call() { e2e_call_tool "$session" "$@"; }  # call TOOL [ARGUMENTS-JSON]

e2e_post '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' "$session"
expect_jq "tools/list shows the notes and messages tools" \
  '[.result.tools[].name] == ["server_info","notes_create","notes_update","notes_search","notes_get_content","notes_check_permissions","messages_search_chats","messages_search_latest","messages_send"]' \
  "$HTTP_BODY"

call messages_search_chats '{"search_term":"mira"}'
text=$(jq -r '.result.content[0].text' <<<"$HTTP_BODY")
expect_jq "the chat is found without the error flag" '.result.isError == false' "$HTTP_BODY"
expect_jq "the chat is answered in its JSON form" \
  '.count == 1 and .chats[0].chat_identifier == "+15550100" and .chats[0].last_message_date == "2025-01-31T07:06:40.000Z"' "$text"

call messages_send '{"contact_name":"Mira","text":"On my \"way\"\n"}'
expect_jq "the message is sent to the matching chat" \
  '.result.content[0].text == "Message sent successfully to Mira (+15550100)" and .result.isError == false' "$HTTP_BODY"
expect_contains "the script carries the text escaped inside its literal" \
  'send "On my \"way\"\n" to targetBuddy' "$(cat "$E2E_DIR/scripts/script-2.applescript")"

# A contact name picks the recipient only by what it says: pattern characters
# match only themselves, and an empty, blank or NUL-holding name is refused.
for name in '"%"' '"_%"' '"M_ra"'; do
  call messages_send "{\"contact_name\":$name,\"text\":\"hi\"}"
  expect_jq "the contact name $name sends to no one" \
    '.result.isError == true and (.result.content[0].text | startswith("No existing chat found for contact"))' "$HTTP_BODY"
done
for name in '""' '" "' '"\u0000"'; do
  call messages_send "{\"contact_name\":$name,\"text\":\"hi\"}"
  expect_jq "the contact name $name is refused" \
    '.result.isError == true and (.result.content[0].text | startswith("Contact name must not"))' "$HTTP_BODY"
done
expect_eq "no script ran for those names" "2" "$(find "$E2E_DIR/scripts" -name 'script-*' | wc -l | tr -d ' ')"

call notes_search '{"query":"pack"}'
text=$(jq -r '.result.content[0].text' <<<"$HTTP_BODY")
expect_jq "notes are searched in the database" \
  '.method == "database" and .count == 1 and .notes[0].id == "x-coredata:\/\/STORE\/ICNote\/p3"' "$text"

call messages_search_chats '{"search_term":42}'
expect_jq "a search term of the wrong kind is refused by name with the error flag" \
  '.result.content[0].text == "Invalid parameter: search_term must be a string, not an integer" and .result.isError == true' \
  "$HTTP_BODY"

expect_eq "the databases are left unchanged" "$checksum_before" "$(sha256sum "$messages/chat.db" "$notes/NoteStore.sqlite")"

e2e_finish
