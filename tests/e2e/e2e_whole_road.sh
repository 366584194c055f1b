#!/usr/bin/env bash
# The whole road through the program: menu, the newest list in the viewer,
# paging with the position indicator, a search with its highlighted match and
# the next match, the help box, back to the menu, a side document, and out.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# A list of 300 lines of 22 bytes each (CR LF included), with the word
# "Zonnebloem" on lines 100 and 250; a newer list must win over an older one.
dir=$(new_dir road)
list_line() {
  local word=tekstregel
  [[ $1 == 100 || $1 == 250 ]] && word=Zonnebloem
  printf 'Regel %03d %s' "$1" "$word"
}
for ((i = 1; i <= 300; i++)); do printf '%s\r\n' "$(list_line $i)"; done >"$dir/QLM01.LST"
list_date=$(this_month_stamp "$dir/QLM01.LST")
printf 'Oude lijst\r\n' >"$dir/QLM02.LST"
touch -d "$(date -d "$(date +%Y-%m-01) -1 day" +%Y-%m-%d) 12:00:00" "$dir/QLM02.LST"   # last month
printf 'Informatie over de lijst\r\nTweede regel\r\n' >"$dir/QLM.DOC"
doc_date=$(this_month_stamp "$dir/QLM.DOC")

# expect_page FIRST: the view area shows list lines FIRST to FIRST+21 on rows
# 2-23, row 24 blank.
expect_page() {
  local -a rows=()
  local n
  for ((n = $1; n < $1 + 22; n++)); do rows+=("$(list_line $n)"); done
  expect_rows 2 "${rows[@]}" ""
}
plain_row=$(cells . 80)
match_row="$(cells . 10)$(cells '#' 5)$(cells . 65)"   # "Zonne" in columns 11-15

start_qlmview "$dir"
expect_menu

step "1 opens the newest list at its first page, the indicator at 0%"
keys 1
expect_row 1 "$(status_line QLM01.LST "$list_date")"
expect_page 1
expect_row 25 "$HINT_LINE Positie:   0%"
expect_colours 25 "$(cells '#' 80)"

step "PgDn goes on by 22 lines, PgUp comes back"
keys NPage
expect_page 23
expect_row 25 "$HINT_LINE Positie:   7%"    # 22 of 300 lines
keys NPage
expect_page 45
expect_row 25 "$HINT_LINE Positie:  15%"
keys PPage
expect_page 23
expect_row 25 "$HINT_LINE Positie:   7%"

step "Z opens the search entry on row 25 with the cursor at the term"
keys z
expect_row 25 " Zoeken op tekstdeel:                      (ENTER = Zoek tekst, ESCAPE = Terug)"
expect_cursor "1 22 24"
type_text zonne
expect_row 25 " Zoeken op tekstdeel: ZONNE                (ENTER = Zoek tekst, ESCAPE = Terug)"

step "Enter finds line 100 from the start: sixth row of the page, highlighted"
keys Enter
expect_page 95
expect_row 25 "$HINT_LINE_SEARCH Positie:  31%"
expect_colours 7 "$match_row"
for row in 2 6 8 23; do expect_colours $row "$plain_row"; done
expect_cursor_hidden

step "Enter finds the next one, on line 250"
keys Enter
expect_page 245
expect_row 25 "$HINT_LINE_SEARCH Positie:  81%"
expect_colours 7 "$match_row"

step "Enter past the last match: nothing found, the page stays, the first hint line"
keys Enter
expect_row 25 "$HINT_LINE Positie:  81%"
expect_page 245

step "F1 shows the help box over the page; a key closes it and the page is back"
read_screen
page_before=("${SCREEN[@]:1}")
keys F1
expect_rows 6 \
  "Regel 249 tekstrege■ ─────────────── HELP ──────────────── ■" \
  "Regel 250 Zonnebloe│                                       │" \
  "Regel 251 tekstrege│  'Z'     : Tekst zoeken vanaf begin   │" \
  "Regel 252 tekstrege│  'F'     : Tekst zoeken vanaf cursor  │" \
  "Regel 253 tekstrege│                                       │" \
  "Regel 254 tekstrege│  HOME    : Begin van de lijst         │" \
  "Regel 255 tekstrege│  END     : Einde van de lijst         │" \
  "Regel 256 tekstrege│  PgDn    : Pagina naar beneden        │" \
  "Regel 257 tekstrege│  PgUp    : Pagina naar boven          │" \
  "Regel 258 tekstrege│  ↑       : Regel omhoog               │" \
  "Regel 259 tekstrege│  ↓       : Regel omlaag               │" \
  "Regel 260 tekstrege│                                       │" \
  "Regel 261 tekstrege│  ESC     : Terug naar keuzemenu       │" \
  "Regel 262 tekstrege│                                       │" \
  "Regel 263 tekstrege■ ─ Toets=Terug ─────────────────────── ■"
expect_colours 6 "$(cells . 19)$(cells '#' 41)$(cells . 20)"
keys x
expect_rows 1 "${page_before[@]}"
keys F1
expect_text " HELP "
keys Escape   # closes only the help box
expect_rows 1 "${page_before[@]}"

step "Enter with no match pages forward, as PgDn"
keys Enter
expect_page 267

step "ESC leaves the viewer: the menu stands over the last page"
keys Escape
expect_menu
expect_row 2 "$(list_line 267)"
expect_row 1 "$(status_line QLM01.LST "$list_date")"

step "2 opens QLM.DOC"
keys 2
expect_row 1 "$(status_line QLM.DOC "$doc_date")"
expect_rows 2 "Informatie over de lijst" "Tweede regel" ""
expect_row 25 "$HINT_LINE Positie:   0%"

step "ESC to the menu, ESC to the end"
keys Escape
expect_menu
keys Escape
expect_exit 0
expect_screen </dev/null
expect_terminal_restored

echo "PASS"
