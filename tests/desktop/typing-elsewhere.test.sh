#!/usr/bin/env bash
# A person types into another program (xev) while Brimlet's windows come and go, on a real
# X server (a private Xvfb, openbox, trayer) with the real application. They type words,
# spaces and Returns every few hundred milliseconds, and now and then hold Return down.
# Scenes:
# - the alert that ends a Request's wait: Options → Authorization → "Request", "Don't Allow"
#   on the first card, the next card left up, the user back in xev; the questions left time
#   out (BRIMLET_CONSENT_TIMEOUT shortens the wait) and the alert comes;
# - four questions of tools queued over the open popover, Return held down for 6 s;
# - Return held on a card Request brought, pressed at once, and pressed while Brimlet is
#   stopped, as a busy machine holds it, until the card's second is over;
# - a tool's card up while the user is in xev; the user opens the popover and clicks the
#   card's allow button once: that click only brings the card the keyboard.
# In each, nothing is stored but what the scene clicked deliberately, every key typed for
# xev reaches it, and xev keeps the keyboard.
#
# Usage: typing-elsewhere.test.sh <path-to-brimlet> <build-dir>
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/session-lib.sh"
desktop_require_tools typing-elsewhere Xvfb openbox trayer xdotool xwininfo xprop xev stdbuf jq || exit 1

OTHER=""
trap '[[ -n "$E2E_PID" ]] && kill -CONT "$E2E_PID" 2>/dev/null; end_scene; [[ -n "$OTHER" ]] && kill "$OTHER"; desktop_stop_session; e2e_cleanup' EXIT
desktop_start_session "$E2E_DIR" || exit 1

export TZ=Europe/Berlin
config="$E2E_DIR/home/.config/app.zub.brimlet"

# click_card_button allow|deny: a click on a button of the card on screen.
click_card_button() {
  local card x y w h
  card=$(any_card) || { e2e_fail "$SCENE: a card is on screen to click"; return 1; }
  read -r x y w h _ <<<"$card"
  # Two buttons side by side, 20 px in from the card's sides and 16 px above its bottom.
  if [[ $1 == allow ]]; then click $((x + w * 3 / 4 - 5)) $((y + h - 40)); else click $((x + w / 4 + 5)) $((y + h - 40)); fi
}

# ---- the other program and the typing --------------------------------------------

start_other() {
  stdbuf -oL xev -geometry 300x200+40+420 -event keyboard -event focus -event structure -event property >"$E2E_DIR/xev.log" 2>&1 &
  OTHER=$!
  desktop_wait_for 20 grep -q MapNotify "$E2E_DIR/xev.log" || { echo "FAIL: xev did not start" >&2; exit 1; }
  OTHER_WINDOW=$(($(sed -n 's/.*Outer window is \(0x[0-9a-f]*\).*/\1/p' "$E2E_DIR/xev.log" | head -n 1)))
}

other_has_the_keyboard() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$OTHER_WINDOW" ]]; }

# focus_other: the user clicks into xev.
focus_other() {
  click 190 520
  desktop_wait_for 30 other_has_the_keyboard || e2e_fail "$SCENE: a click gives xev the keyboard"
}

# expect_every_key_reached_other: stops the typing, compares what xev got, and xev still has
# the keyboard.
expect_every_key_reached_other() {
  expect_typing_reached_other
  if other_has_the_keyboard; then e2e_pass "$SCENE: xev keeps the keyboard"; else
    e2e_fail "$SCENE: xev keeps the keyboard" "focus on $(xdotool getwindowfocus 2>/dev/null), xev is $OTHER_WINDOW"; fi
}

# The user types words, spaces and Returns every few hundred milliseconds, and now and then
# holds Return down for a second.
TYPING_EVENTS="$E2E_DIR/xev.log"
TYPING_HOLDS_RETURN=1

start_other
TYPING_WINDOW=$OTHER_WINDOW

# ---- the alert that ends a Request's wait ------------------------------------------
# Don't Allow must reach the first card while Request still waits for it (an answer after
# the wait reports nothing): the wait bounds only a hang of the steps up to that click.
SCENE="alert after a timed-out Request"
LOG_FROM=$(log_lines)
start_brimlet BRIMLET_CONSENT_TIMEOUT=30
if request_from_the_options; then
  if desktop_wait_for 30 any_card; then
    first=$(any_card)
    first_title=$(xdotool getwindowname "${first##* }")
    once_the_card_answers_clicks
    click_card_button deny
    case "$first_title" in
      "Calendar Access") refused=calendars ;; "Reminders Access") refused=reminders ;;
      "Music Access") refused=mediaLibrary ;; *) refused=location ;;
    esac
    desktop_wait_for 30 bash -c "! xdotool search --onlyvisible --name '^$first_title\$'" || e2e_fail "$SCENE: Don't Allow answers the first card"
    desktop_wait_for 30 any_card || e2e_fail "$SCENE: the next card shows"
    focus_other
    start_typing
    # The questions left each wait out their 30 s; the deadline only bounds a hang.
    if desktop_wait_for 90 named_window "Authorization Request"; then
      e2e_pass "$SCENE: the alert comes once the questions left time out"
    else
      e2e_fail "$SCENE: the alert comes once the questions left time out" "$(brimlet_windows)"
    fi
    sleep 6
    expect_every_key_reached_other
    expect_stored "only the refusal clicked is stored" "{\"$refused\": \"denied\"}"
  else
    e2e_fail "$SCENE: Request shows a card" "$(brimlet_windows)"
  fi
fi
end_scene

# ---- four questions over the open popover, Return held -----------------------------
SCENE="four cards, Return held"
start_brimlet
if open_popover; then
  for tool in calendar_list reminder_list_lists music_get_currently_playing get_current_location; do call "$tool"; done
  desktop_wait_for 30 any_card || e2e_fail "$SCENE: the first question shows a card"
  xdotool keydown Return
  sleep 6
  xdotool keyup Return
  sleep 1
  expect_stored "Return held answers no card" '{}'
  any_card >/dev/null && e2e_pass "$SCENE: a card is still up" || e2e_fail "$SCENE: a card is still up"
  focus_other
  start_typing
  sleep 6
  expect_every_key_reached_other
  expect_stored "typing elsewhere answers no card" '{}'
fi
end_scene

# ---- Return held down from a card's first moment ---------------------------------
# The card the user asked for has the keyboard; Return goes down before its second is
# over and repeats long past it.
SCENE="Return held on a requested card"
start_brimlet
if request_from_the_options; then
  if desktop_wait_for 30 any_card; then
    xdotool keydown Return
    sleep 4
    xdotool keyup Return
    sleep 1
    expect_stored "Return held answers no card" '{}'
    any_card >/dev/null && e2e_pass "$SCENE: the card is still up" || e2e_fail "$SCENE: the card is still up"
  else
    e2e_fail "$SCENE: Request shows a card" "$(brimlet_windows)"
  fi
fi
end_scene

# ---- Return pressed in the card's second while Brimlet is held up -------------------
# As on a busy machine: once the card holds the keyboard, Brimlet is stopped, Return goes
# down, and Brimlet reads the press only after the card's second is over by its own clock.
# The press was made during the second: held, repeated and released, it answers nothing.
SCENE="Return pressed while Brimlet is held up"
# card_holds_the_keyboard: the card on screen (CARD) has the X keyboard focus.
card_holds_the_keyboard() { CARD=$(any_card) && [[ "$(xdotool getwindowfocus 2>/dev/null)" == "${CARD##* }" ]]; }
# card_answers_keys_now TITLE: the log says, since LOG_FROM lines in, that the card's keys count.
card_answers_keys_now() {
  tail -n +"$((LOG_FROM + 1))" "$E2E_DIR/brimlet.log" | grep -qF "The card \"$1\" answers keys now"
}
start_brimlet
if request_from_the_options; then
  if desktop_wait_for 30 card_holds_the_keyboard; then
    title=$(xdotool getwindowname "${CARD##* }")
    LOG_FROM=$(wc -l <"$E2E_DIR/brimlet.log")
    kill -STOP "$E2E_PID"
    xdotool keydown Return
    # Held up for longer than the card's second.
    sleep 2
    kill -CONT "$E2E_PID"
    desktop_wait_for 30 card_answers_keys_now "$title" || e2e_fail "$SCENE: the card comes to answer keys"
    xdotool keyup Return
    sleep 1
    expect_stored "a press read late answers no card" '{}'
    any_card >/dev/null && e2e_pass "$SCENE: the card is still up" || e2e_fail "$SCENE: the card is still up"
  else
    e2e_fail "$SCENE: Request shows a card that takes the keyboard" "$(brimlet_windows)"
  fi
fi
end_scene

# ---- one click through the open popover on an unfocused card -----------------------
SCENE="a click through the popover"
LOG_FROM=$(log_lines)
start_brimlet
focus_other
start_typing
call calendar_list
desktop_wait_for 30 any_card || e2e_fail "$SCENE: the calendar call shows a card"
sleep 3
expect_every_key_reached_other
if open_popover; then
  # One deliberate click answers, whoever holds the keyboard, once the card takes clicks.
  once_the_card_answers_clicks
  click_card_button allow
  desktop_wait_for 30 test -f "$config/permissions.json"
  expect_stored "one click on allow answers the card" '{"calendars": "fullAccess"}'
fi
end_scene

e2e_finish
