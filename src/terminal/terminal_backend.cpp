#include "terminal/terminal_backend.h"

namespace qlm {

namespace {

// From one bell to the next.
constexpr auto kBellSpacing = std::chrono::milliseconds(250);

}  // namespace

TerminalBackend::TerminalBackend()
    : ConsoleBackend(&break_requested_), keys_(break_requested_), owner_(keys_, commands_, break_claim_) {
  owner_thread_ = std::thread([this] { owner_.run(); });
  commands_.set_owner(owner_thread_.native_handle());
  active_ = true;
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
  if (!active_) return;
  commands_.push({TerminalCommand::Kind::shutdown, 0});
  owner_thread_.join();
  active_ = false;
}

void TerminalBackend::present(const CellScreen& screen) { commands_.present(screen); }

std::optional<Key> TerminalBackend::wait_key() { return keys_.wait_key(); }

// Keys typed meanwhile are taken in by the owner and wait. The break ends
// the pause at once, so that the program comes to it.
void TerminalBackend::sleep_ms(unsigned ms) {
  keys_.wait_for_break_until(Clock::now() + std::chrono::milliseconds(ms));
}

// Bells close together merge into one sound (xterm ignores a bell that comes
// within 200 ms of the one before, others run them together): each bell goes
// out on its own, a spacing after the one before. The break key ends the
// wait: a page full of bells must not hold it up.
void TerminalBackend::bell() {
  if (last_bell_) keys_.wait_for_break_until(*last_bell_ + kBellSpacing);
  commands_.push({TerminalCommand::Kind::bell, 0});
  last_bell_ = Clock::now();
}

void TerminalBackend::start_tone(unsigned hz) {
  // Below 19 Hz the PC's timer cannot count that slowly: no sound at all.
  if (hz <= 18) return;
  commands_.push({TerminalCommand::Kind::start_tone, hz});
}

void TerminalBackend::stop_tone() { commands_.push({TerminalCommand::Kind::stop_tone, 0}); }

void TerminalBackend::discard_typeahead() {
  keys_.clear();
  commands_.push({TerminalCommand::Kind::flush_input, 0});
}

void TerminalBackend::claim_break() {
  BreakClaim nobody = BreakClaim::nobody;
  if (break_claim_.compare_exchange_strong(nobody, BreakClaim::program) || nobody == BreakClaim::program) return;
  // The owner thread is ending the program; this thread must not draw on.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace qlm
