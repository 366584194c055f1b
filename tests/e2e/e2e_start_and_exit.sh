#!/usr/bin/env bash
# Start-up in an empty directory: the frame, the about box for two seconds,
# the main menu, and ESC back to a blank screen with the cursor and the
# terminal as they were.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

empty=$(new_dir empty)

step "the about box stands at once, over the frame"
start_qlmview "$empty"
expect_screen <<EOF
 Bestand:   (0/0)                                    $CREDIT






                        ■ ────────────────────────── ■
                        │                            │
                        │      DORARIRE DOZURE       │
                        │                            │
                        │        Versie 1.10         │
                        │       Februari 1995        │
                        │                            │
                        │   Herschreven in C++20     │
                        │                            │
                        ■ ────────────────────────── ■







$HINT_LINE
EOF
about_seen=$EPOCHREALTIME
screen_lacks "Keuzemenu" || fail "the menu came before the about box"

step "the about box still stands after one second"
sleep "$(awk -v seen="$about_seen" -v now="$EPOCHREALTIME" 'BEGIN { w = seen + 1.0 - now; print (w > 0 ? w : 0) }')"
read_screen
row_is 10 "                        │      DORARIRE DOZURE       │" ||
  fail "the about box went within a second"

step "then the menu takes its place, within 3.5 seconds"
expect_text "Keuzemenu"
menu_seen=$EPOCHREALTIME
awk -v a="$about_seen" -v m="$menu_seen" 'BEGIN { exit !(m - a <= 3.5) }' ||
  fail "the about box stood for more than 3.5 s"
expect_screen <<EOF
 Bestand:   (0/0)                                    $CREDIT






                   ■ ───────────── Keuzemenu ───────────── ■
                   │                                       │
                   │  1.   ZIZerizo bekijken               │
                   │  2.   ZIZerizo informatie             │
                   │  3.   ZIZerizo utilities              │
                   │  4.   ZIZerizo Sponsoren              │
                   │                                       │
                   │  ESC  Terug naar DOS                  │
                   │                                       │
                   ■ ───────────────────────────────────── ■







$HINT_LINE
EOF

step "colours: frame rows and boxes black on light grey, the rest light grey on black"
frame=$(cells '#' 80)
view=$(cells . 80)
menu_row="$(cells . 19)$(cells '#' 41)$(cells . 20)"
expect_colours 1 "$frame"
expect_colours 25 "$frame"
for row in 2 7 18 24; do expect_colours "$row" "$view"; done
for row in {8..17}; do expect_colours "$row" "$menu_row"; done
expect_cursor_hidden
[[ $(tmx display -p -t qlm '#{alternate_on}') == 0 ]] ||
  fail "the program draws on the alternate screen, not the normal one"
expect_still_running

step "ESC ends the program: blank screen, cursor visible at the top left, exit 0"
keys Escape
expect_exit 0
expect_screen </dev/null
for row in {1..25}; do expect_colours "$row" "$view"; done
expect_cursor "1 0 0"
expect_terminal_restored

step "a key typed while the about box stands is read by the menu afterwards"
start_qlmview "$empty"
expect_text "DORARIRE DOZURE"
keys 3
expect_text "  Geen UTILS.DOC bestand gevonden in "
keys Escape   # closes the error box ...
expect_menu
keys Escape   # ... and this one ends the program
expect_exit 0

echo "PASS"
