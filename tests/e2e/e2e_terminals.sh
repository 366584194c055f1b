#!/usr/bin/env bash
# Different terminals and locales: the viewer's keys arrive as the right keys
# whatever TERM says, and without a UTF-8 locale the screen is drawn in plain
# ASCII stand-ins, with no stray bytes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

dir=$(new_dir terminals)
numbered_lines 100 "$dir/QLM.DOC"
# Code page 437: e acute, o circumflex, three shades, a double frame, the two
# arrows and the two faces.
printf 'caf\x82 h\x93tel \xb0\xb1\xb2 \xc9\xcd\xbb \x18\x19 \x01\x02\r\nEinde\r\n' >"$dir/UTILS.DOC"

# tmux key | terminfo capability | first line of the page afterwards (each
# move from the page before), or the help box
moves=(
  "NPage|knp|23"
  "Down|kcud1|24"
  "Up|kcuu1|23"
  "PPage|kpp|1"
  "End|kend|79"    # the last 22 of 100 lines
  "Home|khome|1"
  "F1|kf1|help"    # the help box over the page
)

# terminfo_hex TERM CAPABILITY: the bytes that terminfo says the key sends on
# that terminal, in hex for send-keys -H; nothing when it does not say.
terminfo_hex() {
  tput -T "$1" "$2" 2>/dev/null | od -An -tx1 | tr -s ' \n' ' '
}

# Two ways of typing each key: as tmux sends it (the same bytes whatever TERM
# is: ESC [1~ ESC [4~ ESC [5~ ESC [6~ ESC [A ESC [B ESC OP, or ESC OA ESC OB
# when the program asks for application cursor keys), and as terminfo says a
# real terminal of that type sends it (ESC OH for Home on xterm, ESC [[A for
# F1 on the Linux console ...).
for term in xterm-256color tmux-256color screen-256color linux vt220; do
  for typing in tmux terminfo; do
    step "TERM=$term: the viewer's keys as $typing sends them"
    start_qlmview "$dir" TERM="$term"
    expect_text "Keuzemenu"
    keys 2
    expect_numbered_page 1
    for move in "${moves[@]}"; do
      IFS='|' read -r key capability first <<<"$move"
      hex=""
      [[ $typing == terminfo ]] && hex=$(terminfo_hex "$term" "$capability")
      if [[ -n $hex ]]; then
        E2E_CONTEXT="TERM=$term, after the key $key typed as the bytes $hex ($capability)"
        # shellcheck disable=SC2086 # one argument a byte
        raw_bytes $hex
      else
        E2E_CONTEXT="TERM=$term, after the key $key typed by tmux"
        keys "$key"
      fi
      if [[ $first == help ]]; then
        expect_block 6 20 "■ ─────────────── HELP ──────────────── ■"
      else
        expect_numbered_page "$first"
      fi
    done
    E2E_CONTEXT="TERM=$term, Escape after F1"
    keys Escape   # a lone Escape closes the help box ...
    expect_numbered_page 1
    expect_row 25 "$HINT_LINE Positie:   0%"
    keys Escape   # ... and the next one leaves the viewer
    expect_menu
    keys Escape
    expect_exit 0
    expect_terminal_restored
  done
done
E2E_CONTEXT=""

# Every row is printable ASCII or the terminal's line drawing, and no escape
# sequence that is no colour turned up in the capture.
ascii_and_lines() {
  local row
  read_colours
  for row in {1..25}; do
    [[ ${SCREEN[row]} =~ ^[\ -~─│┌┐└┘├┤┬┴┼↑↓←→▮▒]*$ ]] || return 1
    [[ ${COLOURS[row]} != *'!'* ]] || return 1
  done
}

for locale in "LANG=C" "LANG=C.UTF-8 LC_ALL=C" "LC_ALL=C.UTF-8"; do
  # shellcheck disable=SC2086 # the locale setting is one or two words
  start_qlmview "$dir" $locale
  if [[ $locale == *C.UTF-8 ]]; then
    step "$locale: code page 437 glyphs as Unicode"
    expect_menu
    keys 3
    expect_row 2 "café hôtel ░▒▓ ╔═╗ ↑↓ ☺☻"
  else
    step "$locale: the about box, the menu and the help box in line drawing and ASCII"
    attach_client   # capture-pane shows line drawing as the letters that select it
    expect_screen <<EOF
 Bestand:   (0/0)                                    $CREDIT






                        ▮ ────────────────────────── ▮
                        │                            │
                        │      DORARIRE DOZURE       │
                        │                            │
                        │        Versie 1.10         │
                        │       Februari 1995        │
                        │                            │
                        │   Herschreven in C++20     │
                        │                            │
                        ▮ ────────────────────────── ▮







 Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │
EOF
    wait_until "only ASCII and line drawing on the screen" ascii_and_lines
    expect_screen <<EOF
 Bestand:   (0/0)                                    $CREDIT






                   ▮ ───────────── Keuzemenu ───────────── ▮
                   │                                       │
                   │  1.   ZIZerizo bekijken               │
                   │  2.   ZIZerizo informatie             │
                   │  3.   ZIZerizo utilities              │
                   │  4.   ZIZerizo Sponsoren              │
                   │                                       │
                   │  ESC  Terug naar DOS                  │
                   │                                       │
                   ▮ ───────────────────────────────────── ▮







 Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │
EOF
    wait_until "only ASCII and line drawing on the screen" ascii_and_lines
    keys 3
    expect_row 2 "cafe hotel ▒▒▒ ┌─┐ ↑↓ oo"
    keys F1
    expect_screen <<EOF
 Bestand: UTILS.DOC  ($(date -r "$dir/UTILS.DOC" +%-m/%Y))                       $CREDIT
cafe hotel ▒▒▒ ┌─┐ ↑↓ oo
Einde


                   ▮ ─────────────── HELP ──────────────── ▮
                   │                                       │
                   │  'Z'     : Tekst zoeken vanaf begin   │
                   │  'F'     : Tekst zoeken vanaf cursor  │
                   │                                       │
                   │  HOME    : Begin van de lijst         │
                   │  END     : Einde van de lijst         │
                   │  PgDn    : Pagina naar beneden        │
                   │  PgUp    : Pagina naar boven          │
                   │  ↑       : Regel omhoog               │
                   │  ↓       : Regel omlaag               │
                   │                                       │
                   │  ESC     : Terug naar keuzemenu       │
                   │                                       │
                   ▮ ─ Toets=Terug ─────────────────────── ▮




 Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │ Positie:   0%
EOF
    wait_until "only ASCII and line drawing on the screen" ascii_and_lines
    keys Escape
  fi
  keys Escape
  expect_text "Keuzemenu"
  keys Escape
  expect_exit 0
  expect_terminal_restored
done

step "TERM=xterm-256color LANG=C: its line drawing has no arrows and no block: ASCII for those"
start_qlmview "$dir" LANG=C TERM=xterm-256color
attach_client
expect_row 8 "                   # ───────────── Keuzemenu ───────────── #"
expect_row 9 "                   │                                       │"
expect_row 25 " Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ^v PgUp PgDn │"
keys Escape
expect_exit 0
expect_terminal_restored

echo "PASS"
