#!/usr/bin/env bash
# A whole session of armorpen.exe at a console under wine: wine's console
# runs in a terminal (tmux), keys are typed with send-keys and the screen is
# read with capture-pane. What it shows:
#  - entry lines in the console's line mode: typed text is echoed, the
#    console's own editing (Backspace) works;
#  - key prompts: arrows, a function key, é and € are dropped whole, y and
#    N answer;
#  - typeahead: a key and a whole entry typed before their questions are
#    kept;
#  - Ctrl-C in an entry line, and in a second session at a key prompt, ends
#    the session in order: the half page goes to the printer file and the
#    exit status is STATUS_CONTROL_C_EXIT (its low byte, 58, under wine).
# Usage: console_session_test.sh ARMORPEN_EXE WORK_DIR. WINEPREFIX and
# WINEDEBUG come from the environment.
set -euo pipefail
program=$1
work=$2
mkdir -p "$work"
socket=armorpen-wine-$$
printer=$work/console-session.printer
status_file=$work/console-session.status

tmux_() { tmux -L "$socket" "$@"; }
cleanup() { tmux_ kill-server >/dev/null 2>&1 || true; }
trap cleanup EXIT

fail() {
  echo "console-session: $*" >&2
  echo "--- screen:" >&2
  tmux_ capture-pane -p -t session >&2 || true
  exit 1
}

# Waits up to 20 s for the text on the screen.
wait_for() {
  local text=$1
  for _ in $(seq 200); do
    tmux_ capture-pane -p -t session | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "never showed: $text"
}

# Starts the program at wine's console, printing to $printer.
start_session() {
  rm -f "$printer" "$status_file"
  tmux_ kill-server >/dev/null 2>&1 || true
  local printer_windows
  printer_windows=$(winepath -w "$printer" 2>/dev/null)
  tmux_ new-session -d -s session -x 100 -y 60 \
    "ARMORPEN_PRINTER='$printer_windows' wine '$program'; echo \$? >'$status_file'; sleep 600"
}

# After Ctrl-C: the program ended in order, with the half page ejected.
expect_orderly_end_after_ctrl_c() {
  for _ in $(seq 100); do [[ -s $status_file ]] && break; sleep 0.1; done
  [[ -s $status_file ]] || fail "the program did not end after Ctrl-C"
  wait_for "Printing Out Last Unprinted Top Half Page Results to Printer."
  local status
  status=$(cat "$status_file")
  [[ $status == 58 ]] || fail "exit status $status after Ctrl-C, not 58 (STATUS_CONTROL_C_EXIT)"
  [[ -s $printer ]] || fail "no printer file"
  grep -qF "** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **" "$printer" || fail "the printer file has no page header"
  [[ $(tail -c 2 "$printer" | od -An -c | tr -d ' ') == '\f\n' ]] || fail "the half page was not ejected"
}

# The seven questions of a run, in order.
prompts=(
  "Projectile Diameter (Inches):"
  "Projectile Total Weight (Pounds):"
  "Plate Thickness (Inches):"
  "Plate Quality Factor (Dimensionless):"
  "Obliquity (Degrees) (80 Degrees Maximum):"
  "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum):"
  "Percent Elongation of Armor Metal Used (10% Minimum):"
)

start_session

wait_for "Projectile Diameter (Inches):"
# Line editing is the console's: "37" then Backspace gives "3".
tmux_ send-keys -t session "37" BSpace Enter
wait_for "Projectile Total Weight (Pounds):"
tmux_ send-keys -t session Enter
wait_for "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 18 INCHES"
# Enter at each of the other questions, each once it is asked.
for prompt in "${prompts[@]:2}"; do
  wait_for "$prompt"
  tmux_ send-keys -t session Enter
done
wait_for "Print Copy of Results on Printer (Y or N)?"
tmux_ capture-pane -p -t session | grep -qF "Navy Ballistic Limit = 1583 feet/second" ||
  fail "no Navy Ballistic Limit of 1583"

# Keys that type no ASCII character are dropped; y answers.
tmux_ send-keys -t session Up F1
tmux_ send-keys -t session -l "é€"
sleep 0.5
tmux_ capture-pane -p -t session | grep -q "Printer (Y or N)? [^ ]" && fail "a dropped key answered"
tmux_ send-keys -t session y
wait_for "Print Copy of Results on Printer (Y or N)? Yes"
tmux_ send-keys -t session N
wait_for "Print A Header-Only Introduction Page on Printer (Y or N)? No"
wait_for "Print It by Itself Now? (Y or N)"
# Typeahead: No to the half page, No... then y for another run and the
# first entry of the next run, typed before their questions.
tmux_ send-keys -t session n y "4" Enter Enter
wait_for "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 24 INCHES"
wait_for "Plate Thickness (Inches):"

# Ctrl-C while an entry is being typed.
tmux_ send-keys -t session "1"
wait_for "Plate Thickness (Inches): 1"
tmux_ send-keys -t session C-c
expect_orderly_end_after_ctrl_c

# Ctrl-C at a key prompt, with a sheet on the top half.
start_session
for prompt in "${prompts[@]}"; do
  wait_for "$prompt"
  tmux_ send-keys -t session Enter
done
wait_for "Print Copy of Results on Printer (Y or N)?"
tmux_ send-keys -t session y
wait_for "Print A Header-Only Introduction Page on Printer (Y or N)?"
tmux_ send-keys -t session C-c
expect_orderly_end_after_ctrl_c
echo "console sessions under wine: 2 passed, 0 failed"
