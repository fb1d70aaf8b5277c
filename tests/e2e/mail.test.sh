#!/usr/bin/env bash
# The mail tools through the running endpoint, with an osascript double on PATH
# playing Mail from the reply files in tests/fixtures/mail: the scripts Brimlet
# sends are kept, so the test reads what reached Mail.
source "$(dirname "$0")/lib.sh"

fixtures="$(cd "$(dirname "$0")/../fixtures" && pwd)"
mkdir -p "$E2E_DIR/bin" "$E2E_DIR/scripts"
ln -s "$fixtures/osascript/fake-osascript" "$E2E_DIR/bin/osascript"
export PATH="$E2E_DIR/bin:$PATH"
export FAKE_OSASCRIPT_REPLIES="$fixtures/mail/replies"
export FAKE_OSASCRIPT_LOG="$E2E_DIR/scripts"
unset BRIMLET_OSASCRIPT

e2e_start_app '["mail"]'
session=$(e2e_open_session)

call() { e2e_call_tool "$session" "$@"; }  # call TOOL [ARGUMENTS-JSON]

e2e_post '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' "$session"
expect_jq "the eight mail tools are listed" '[.result.tools[].name | select(startswith("mail_"))] | length == 8' "$HTTP_BODY"

call mail_search '{"query":"Quarterly \"plan\"","limit":10}'
expect_eq "search answers 200" 200 "$HTTP_STATUS"
expect_jq "the search answers without the error flag" '.result.isError == false' "$HTTP_BODY"
answer=$(jq -r '.result.content[0].text' <<<"$HTTP_BODY")
expect_jq "both messages are found" '.count == 2 and .limit == 10' "$answer"
expect_jq "records become message objects" \
  '.emails[0] == {"id":"4211","subject":"Quarterly \"plan\"","sender":"Ann Example <ann@example.com>","date_received":"Monday, 1 June 2026 at 09:30:00","read_status":false,"account":"Work","mailbox":"INBOX"}' \
  "$answer"

call mail_send '{"to":["ann@example.com"],"subject":"Hi \" & (do shell script \"touch /tmp/pwned\") & \"","content":"Body"}'
expect_jq "the send is confirmed" '.result.content[0].text == "Email sent successfully to ann@example.com"' "$HTTP_BODY"
sent=$(grep -l "make new outgoing message" "$E2E_DIR"/scripts/script-*.applescript | head -n 1)
expect_contains "the subject stays inside its string literal" \
  'subject:"Hi \" & (do shell script \"touch /tmp/pwned\") & \""' "$(cat "$sent")"

call mail_get_accounts '{}'
answer=$(jq -r '.result.content[0].text' <<<"$HTTP_BODY")
expect_jq "accounts are listed with their mailboxes" '.count == 1 and .accounts[0].unread_count == 1 and (.accounts[0].mailboxes | length) == 2' "$answer"

call mail_refresh_all '{}'
expect_jq "a script Mail does not answer fails with the tool's prefix" \
  '.result.isError == true and (.result.content[0].text | startswith("Failed to refresh mail: "))' "$HTTP_BODY"

call mail_mark '{"message_id":"1","account_name":"Work","mailbox_name":"INBOX","read_status":"yes"}'
expect_jq "a mistyped argument is refused by name" \
  '.result.content[0].text == "Invalid parameter: read_status must be a boolean, not a string" and .result.isError == true' \
  "$HTTP_BODY"

e2e_finish
