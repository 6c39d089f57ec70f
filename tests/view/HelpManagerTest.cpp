/*
 * Checks the help pages by laying each one out into a HelpLayout and reading the texts back by
 * position. Most expectations look a text up at its exact x and y, with keys and full-width lines
 * in the column at 5 and actions in the column at 105. The layout depends only on the arguments
 * each test passes: page number, field of view, collision state and whether Ctrl is held. Further
 * tests cover the step from page to page on F1 and the card behind the texts, whose size is
 * derived from a finished layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "view/HelpManager.h"

namespace {
// Collects the y of every text in column x, in layout order. Comparing the result with a list
// therefore checks the order of the rows as well as their places. The exact float comparison works
// because the columns are small whole numbers.
std::vector<float> RowsAt(const HelpLayout& layout, float x) {
  std::vector<float> ys;
  for (int i = 0; i < layout.count; ++i) {
    if (layout.texts[i].x == x) ys.push_back(layout.texts[i].y);
  }
  return ys;
}

// The text printed at (x, y), empty when none.
std::string TextAt(const HelpLayout& layout, float x, float y) {
  // The first match wins, so a text left over from an earlier fill would hide a newer one at the
  // same place. Returning std::string makes EXPECT_EQ compare characters instead of pointers.
  for (int i = 0; i < layout.count; ++i) {
    if (layout.texts[i].x == x && layout.texts[i].y == y) return layout.texts[i].text;
  }
  return "";
}
}  // namespace

TEST(HelpLayout, PageZeroShowsNothingAndPageOneTheHeader) {
  HelpLayout layout;
  LayoutHelpPage(0, 38, true, false, layout);
  EXPECT_EQ(layout.count, 0);

  // The same layout is filled again and again, so LayoutHelpPage has to start from zero texts at
  // each call. If it appended, the lookups after the second page 1 call would still find the 38
  // degree line.
  LayoutHelpPage(1, 38, true, false, layout);
  ASSERT_EQ(layout.count, 3);
  EXPECT_EQ(TextAt(layout, 5, 25), "Press F1 for cicle help");
  // The focal length fits 12 / tan(fov / 2): 38 degrees gives 34.85, printed as 35, and 90 degrees
  // gives 12 / tan(45) = 12.
  EXPECT_EQ(TextAt(layout, 5, 40), "Field of View: 38.0 deg (35 mm)");
  EXPECT_EQ(TextAt(layout, 5, 55), "Collsions enable");
  LayoutHelpPage(1, 90, false, true, layout);
  EXPECT_EQ(TextAt(layout, 5, 40), "Field of View: 90.0 deg (12 mm)");
  EXPECT_EQ(TextAt(layout, 5, 55), "Collsions disable");
}

TEST(HelpLayout, PageTwoListsEveryControlAndFiveExplanations) {
  HelpLayout layout;
  LayoutHelpPage(2, 38, false, true, layout);
  // Rows are 15 apart, with a step of 30 where a new group starts. Of the 19 rows in the left
  // column, 10 have an action beside them; the other nine are the three header lines and the six
  // full-width lines from 280 down.
  const std::vector<float> keys = {25,  40,  55,  70,  100, 115, 130, 160, 175, 190,
                                   205, 235, 250, 280, 295, 310, 325, 340, 355};
  const std::vector<float> actions = {70, 100, 115, 130, 160, 175, 190, 205, 235, 250};
  EXPECT_EQ(RowsAt(layout, 5), keys);
  EXPECT_EQ(RowsAt(layout, 105), actions);

  struct Row {
    float y;
    const char* key;
    const char* action;
  };
  // "[CTRL]+drag" stands at both 130 and 250, so a key is identified by its row and not by its
  // text. F2 offers the opposite of the current state: collisions are off here, so it reads
  // Enable.
  const Row rows[] = {
      {70, "F2", ":Enable collsions"},
      {100, "Left click", ":Change selection"},
      {115, "Left drag", ":Rotate selection to set position of its ends"},
      {130, "[CTRL]+drag", ":Rotate selection around its axis"},
      {175, "[CTRL]+Middle", ":Pan the view"},
      {205, "[CTRL]+Wheel", ":Change Field of view"},
      {235, "Right drag", "Rotate the light"},
      {250, "[CTRL]+drag", "change light intensity"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.y);
    EXPECT_EQ(TextAt(layout, 5, row.y), row.key);
    EXPECT_EQ(TextAt(layout, 105, row.y), row.action);
  }
  EXPECT_EQ(TextAt(layout, 5, 280), "In set end mode [CTRL] key set the end far.");
  EXPECT_EQ(TextAt(layout, 5, 295), "Left is the left button of mouse");
  EXPECT_EQ(TextAt(layout, 5, 340),
            "Click means: press and release the button without move the mouse");
  EXPECT_EQ(TextAt(layout, 5, 355),
            "Drag means: press the button, move the mouse and release the button");
}

TEST(HelpLayout, PageThreeShowsCtrlActionsWhileCtrlIsHeld) {
  struct Case {
    bool ctrl;
    const char* actions[5];
  };
  // Page 3 keeps the same keys and rows in both cases and swaps only the actions. "Left click" has
  // the same action with and without Ctrl.
  const Case cases[] = {
      {false,
       {":Change selection", ":Rotate selection to set position of its ends", ":Rotate the view",
        ":Bring near/far the view", "Rotate the light"}},
      {true,
       {":Change selection", ":Rotate selection around its axis", ":Pan the view",
        ":Change Field of view", "change light intensity"}},
  };
  const float ys[5] = {100, 115, 145, 160, 190};
  const char* keys[5] = {"Left click", "Left drag", "Middle drag", "Mouse wheel", "Right drag"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ctrl);
    HelpLayout layout;
    LayoutHelpPage(3, 38, true, c.ctrl, layout);
    // The parentheses keep the commas of the braced list from being read as extra macro arguments.
    EXPECT_EQ(RowsAt(layout, 5),
              (std::vector<float>{25, 40, 55, 70, 100, 115, 145, 160, 190, 220}));
    EXPECT_EQ(TextAt(layout, 105, 70), ":Disable collsions");
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(TextAt(layout, 5, ys[i]), keys[i]);
      EXPECT_EQ(TextAt(layout, 105, ys[i]), c.actions[i]);
    }
    EXPECT_EQ(TextAt(layout, 5, 220), "In set end mode [CTRL] key set the end far.");
  }
}

TEST(HelpLayout, NoPageDrawsTheRightClickRows) {
  for (int page = 0; page < 5; ++page) {
    for (bool ctrl : {false, true}) {
      HelpLayout layout;
      LayoutHelpPage(page, 38, true, ctrl, layout);
      // Whole texts are compared, so a longer line that merely contains one of these words would
      // pass. Page 0 has no texts and runs no checks here.
      for (int i = 0; i < layout.count; ++i) {
        EXPECT_NE(std::string(layout.texts[i].text), "Right click");
        EXPECT_NE(std::string(layout.texts[i].text), "[CTRL]+Right");
        EXPECT_NE(std::string(layout.texts[i].text), "[CTRL]+Left");
      }
    }
  }
}

TEST(HelpManager, F1PressMovesOnePage) {
  struct Step {
    bool f1;
    int page;
  };
  // Held over three steps, released, then four more presses: 1, 2, 3, 4, 0, 1.
  const Step steps[] = {{true, 2},  {true, 2},  {true, 2},  {false, 2}, {true, 3},
                        {false, 3}, {true, 4},  {false, 4}, {true, 0},  {false, 0},
                        {false, 0}, {true, 1},  {true, 1}};
  int page = 1;
  bool wasDown = false;
  for (const Step& step : steps) {
    // Only a change from up to down moves the page, and page 4 wraps to 0. The function keeps no
    // state of its own: the caller passes in the previous key state, which must be updated after
    // the call, or the press would look like a held key.
    page = HelpPageAfter(page, wasDown, step.f1);
    wasDown = step.f1;
    EXPECT_EQ(page, step.page);
  }
}

// The last page: the header as on every page, F2 as on pages 2 and 3, then the tool's keys in
// the same two columns, every line inside the 800-pixel window.
TEST(HelpLayout, PageFourListsTheToolsKeys) {
  HelpLayout layout;
  LayoutHelpPage(4, 38, false, false, layout);
  // Stops the test before the fixed indices below could read past the texts in use.
  ASSERT_GT(layout.count, 6);
  EXPECT_STREQ(layout.texts[0].text, "Press F1 for cicle help");
  EXPECT_STREQ(layout.texts[2].text, "Collsions disable");
  EXPECT_STREQ(layout.texts[3].text, "F2");
  EXPECT_STREQ(layout.texts[4].text, ":Enable collsions");
  bool tab = false;
  // Texts 0 to 2 are the header and 3 and 4 the F2 pair, so from 5 on a key sits at each odd index
  // and its action right after it.
  for (int i = 5; i + 1 < layout.count; i += 2) {
    EXPECT_EQ(layout.texts[i].x, 5.0f);
    EXPECT_EQ(layout.texts[i + 1].x, 105.0f);
    EXPECT_EQ(layout.texts[i].y, layout.texts[i + 1].y);
    EXPECT_EQ(layout.texts[i + 1].text[0], ':') << layout.texts[i + 1].text;
    tab |= std::string(layout.texts[i].text) == "Tab";
  }
  EXPECT_TRUE(tab);
  EXPECT_LT(HelpBackdropOf(layout).right, 800.0f);
}

// The card covers every text of a page with a margin: from above the first line's capitals
// to below the last line's descenders, and as wide as the longest line.
TEST(HelpLayout, TheBackdropCoversEveryText) {
  // A layout without texts gives a card with no width.
  EXPECT_EQ(HelpBackdropOf(HelpLayout{}).right, 0.0f);
  for (int page = 1; page < 5; ++page) {
    SCOPED_TRACE(page);
    HelpLayout layout;
    LayoutHelpPage(page, 38, true, false, layout);
    const HelpBackdrop box = HelpBackdropOf(layout);
    for (int i = 0; i < layout.count; ++i) {
      const HelpText& t = layout.texts[i];
      // A text's y lies near its baseline: the first line at 25 needs a top of 13 or less, though
      // not below 0. Each character is taken as at least 7 wide, so a 31-character line starting
      // at 5 reaches 222.
      EXPECT_LE(box.left, t.x);
      EXPECT_LE(box.top, t.y - 12.0f);
      EXPECT_GE(box.bottom, t.y + 3.0f);
      EXPECT_GE(box.right, t.x + 7.0f * std::strlen(t.text));
    }
    EXPECT_GE(box.top, 0.0f);
  }
  // The longest header line has 31 characters and the last one stands at 55, so the right edge
  // must fall from 222 to below 250 and the bottom from 58 to below 70.
  HelpLayout header;
  LayoutHelpPage(1, 38, true, false, header);
  // Three short lines: a small card, not a band across the window.
  EXPECT_LT(HelpBackdropOf(header).right, 250.0f);
  EXPECT_LT(HelpBackdropOf(header).bottom, 70.0f);
}

// The posing tool's keys on page 4, every text and its line, after the F2 line.
TEST(HelpLayout, PageFourTextsInOrder) {
  const char* const expected[][2] = {
      {"Tab", ":Show/hide the tool panel"},
      {"[CTRL]+Z", ":Undo (with [SHIFT]: redo)"},
      {"[CTRL]+Y", ":Redo"},
      {"R", ":Reset selection to its rest pose"},
      {"[SHIFT]+R", ":Reset all parts"},
      {"M", ":Mirror selection to the other side"},
      {"[CTRL]+S", ":Save pose (with [SHIFT]: under a name)"},
      {"[CTRL]+L", ":Load pose"},
      {"1 / 3 / 7", ":Front / right / top view"},
      {"5", ":Perspective or orthographic"},
      {"F12", ":Write an image of the view"},
      {"O", ":Rotation rings: own axes/view axes/off"},
      {"X", ":Symmetry: mirror every change live"},
      {"Arrows", ":Turn selection 5 deg ([SHIFT]: 1 deg)"},
      {"PgUp/PgDn", ":Twist selection 5 deg ([SHIFT]: 1 deg)"},
      {"F / Home", ":Frame the selection / all"},
      {"F11", ":Write the pose export"},
      {"I", ":IK drags on or off"},
      {"J", ":Joint limits on or off"},
      {"P", ":Pin or unpin selection"},
      {"[SHIFT]+P", ":Remove all pins"},
      {"[CTRL+SHIFT]", ":Drag a finger's base to curl it"},
      {"G", ":Drop the figure to the floor"},
  };
  const int rows = sizeof expected / sizeof expected[0];
  HelpLayout layout;
  LayoutHelpPage(4, 38, true, false, layout);
  // Five texts come first (three header lines and the F2 pair), then two per row. A row added to
  // page 4 must be added to the table above in the same place.
  ASSERT_EQ(layout.count, 5 + 2 * rows);
  for (int r = 0; r < rows; ++r) {
    SCOPED_TRACE(expected[r][0]);
    const HelpText& key = layout.texts[5 + 2 * r];
    const HelpText& action = layout.texts[6 + 2 * r];
    EXPECT_STREQ(key.text, expected[r][0]);
    EXPECT_STREQ(action.text, expected[r][1]);
    // Row 0 stands at 100, row 1 at 115 and the last of the 23 at 430.
    EXPECT_EQ(key.y, 100.0f + 15.0f * static_cast<float>(r));
    EXPECT_EQ(action.y, key.y);
  }
}
