// The console over the scripted backend: numbers, keys, pauses, tones and
// the break key.
#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "console/text_console.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"

namespace qlm::test {

TEST(FormatFixed, RoundsAHalfAwayFromZero) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {0.0, 3, 0, "  0"},     {0.4, 3, 0, "  0"},      {0.5, 3, 0, "  1"},     {2.5, 3, 0, "  3"},
      {66.666, 3, 0, " 67"},  {99.9, 3, 0, "100"},     {100.0, 3, 0, "100"},   {1234.0, 3, 0, "1234"},
      {-2.5, 3, 0, " -3"},    {-0.4, 0, 0, "-0"},      {0.125, 0, 2, "0.13"},  {1.005, 6, 1, "   1.0"},
      {0.05, 0, 1, "0.1"},    {3.0, 0, 11, "3.00000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.value, c.width, c.decimals), c.text) << c.value;
}

// The backend is declared before the console, so it is constructed first and the console's
// constructor can take it. Every test starts from a freshly opened console.
struct ConsoleTest : ::testing::Test {
  ConsoleTest() : console(backend) { console.open_console(); }
  ScriptedBackend backend;
  TextConsole console;
};

// A width of 0, or a width narrower than the number, writes the digits unpadded, so the three
// calls run together: -42, then 7 padded to four cells, then all six digits of 123456.
TEST_F(ConsoleTest, PutIntPadsToWidth) {
  console.put_int(-42, 0);
  console.put_int(7, 4);
  console.put_int(123456, 2);
  EXPECT_EQ(row_trimmed(console.screen(), 1), "-42   7123456");
}

// The special key is queued before the typed text, and read_key yields it as two reads: 0, then
// the scan code.
TEST_F(ConsoleTest, SpecialKeyGivesZeroThenItsScanCodeBeforeKeysTypedAhead) {
  backend.special(59);
  backend.type("ab");
  EXPECT_EQ(console.read_key(), 0);
  EXPECT_EQ(console.read_key(), 59);
  EXPECT_EQ(console.read_key(), 'a');
  EXPECT_EQ(console.read_key(), 'b');
}

// The pause is logged by the backend and consumes no keys, so both typed keys are still read
// afterwards in typing order.
TEST_F(ConsoleTest, KeysTypedDuringAPauseComeAfterwardsInOrder) {
  backend.type("12");
  console.pause_ms(2000);
  EXPECT_EQ(backend.events.back(), "pause 2000");
  EXPECT_EQ(console.read_key(), '1');
  EXPECT_EQ(console.read_key(), '2');
}

// A zero pause logs no event but still presents once, so whatever was drawn before a wait reaches
// the backend.
TEST_F(ConsoleTest, ThePauseOfZeroReturnsAtOnceAndDrawingIsShownBeforeWaits) {
  const int before = backend.presents;
  console.pause_ms(0);
  EXPECT_TRUE(backend.events.empty());
  EXPECT_EQ(backend.presents, before + 1);
}

// Neither 18 nor 0 produces an event; 19 is the lowest frequency in this test that sounds.
TEST_F(ConsoleTest, TonesOfEighteenHertzOrLessAreSilent) {
  console.start_tone(18);
  console.start_tone(0);
  console.start_tone(19);
  console.stop_tone();
  EXPECT_EQ(backend.events, (std::vector<std::string>{"tone 19", "tone off"}));
}

TEST_F(ConsoleTest, BellByteRingsOnce) {
  console.put_text("\a\a");
  EXPECT_EQ(backend.count("bell"), 2);
}

// The break is pending when read_key waits. The console writes ^C after the text, moves the cursor
// to the next row, drops the typed-ahead x and throws ProgramExit with code 255.
TEST_F(ConsoleTest, BreakDuringAKeyReadWritesCaretCAndEnds) {
  console.put_text("Hallo");
  backend.press_break();
  backend.type("x");
  try {
    console.read_key();
    FAIL() << "the break key did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(row_trimmed(console.screen(), 1), "Hallo^C");
  EXPECT_EQ(console.screen().cursor_y(), 2);
  EXPECT_EQ(backend.keys_left(), 0u) << "keys typed ahead are discarded";
}

// The window starts at row 3, so the text and ^C stand on screen row 3 and the cursor lands on
// screen column 1, row 4. The shown screen equals the console's, so the ^C was presented before
// the exit.
TEST_F(ConsoleTest, BreakDuringAPauseActsOnWhatStandsDuringIt) {
  console.set_window(1, 3, 80, 25);
  console.put_text("Box");
  backend.press_break_during_next_pause();
  backend.type("x");
  try {
    console.pause_ms(2000);
    FAIL() << "the break key did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(row_trimmed(console.screen(), 3), "Box^C");
  EXPECT_EQ(console.screen().cursor_screen_x(), 1);
  EXPECT_EQ(console.screen().cursor_screen_y(), 4);
  EXPECT_EQ(backend.shown.cells(), console.screen().cells()) << "the \"^C\" is shown";
  EXPECT_EQ(backend.keys_left(), 0u) << "keys typed ahead are discarded";
}

}  // namespace qlm::test
