// The pause menu, its display-mode list and the field list: layout, hover, picks through the
// host, the close box, the scroll thumb, the blink and what a window draws.
#include "overlay/menu.h"

#include <array>
#include <cstring>

#include "overlay_fixture.h"

namespace {

std::vector<uint32_t> Commands;
std::vector<std::array<int32_t, 4>> AppliedModes;

int32_t RecordCommand(uint32_t command) {
  Commands.push_back(command);
  return 1;
}
bool RecordMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind) {
  AppliedModes.push_back({width, height, bitsPerPixel, kind});
  return true;
}
std::vector<int32_t> PickedFields;
void RecordField(int32_t index) { PickedFields.push_back(index); }
constexpr MenuHost Host = {RecordCommand, RecordMode, RecordField};

/// The glyphs a text drawn with the menu's spacing gives at (x, y).
std::vector<DrawnGlyph> MenuText(int32_t x, int32_t y, const char* text, uint32_t colour) {
  std::vector<DrawnGlyph> out;
  for (int32_t i = 0; text[i]; ++i) {
    float left = static_cast<float>(x + 14 * i), top = static_cast<float>(y);
    out.push_back({static_cast<uint8_t>(text[i]), left, top, left + 20, top + 22, colour});
  }
  return out;
}

class MenuTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    MenuSystemInit();
    Commands.clear();
    AppliedModes.clear();
    PickedFields.clear();
    MenuFields = MenuFieldList{nullptr, 0, -1};
  }
  void TearDown() override {
    MenuSystemRelease();
    OverlayTest::TearDown();
  }

  /// Starts with the windowed entry and count - 1 full-screen modes.
  void StartWithModes(int32_t count) {
    std::vector<std::pair<int32_t, int32_t>> modes;
    for (int32_t i = 1; i < count; ++i) modes.push_back({800 + i, 600});
    Start(&modes);
  }

  /// One paused tick with the cursor at (x, y); the button pressed this tick, or held.
  void Tick(int32_t x, int32_t y, bool click = false, bool held = false) {
    MenuInput input{(click || held) ? MenuButton : 0u, click ? MenuButton : 0u, x, y};
    InGameMenuTick(context.get(), input, Host);
  }
  /// One paused tick with the cursor where it was and menu keys pressed.
  void Keys(uint32_t keys, int32_t x = 600, int32_t y = 470) {
    MenuInput input{keys, keys, x, y};
    InGameMenuTick(context.get(), input, Host);
  }
  /// The centre of a window's row.
  void ClickRow(const MenuWindow& w, int32_t row) {
    Bounds2D b = RowBounds(w, row);
    Tick(b.left + 1, (b.top + b.bottom) / 2, true);
    Tick(b.left + 1, (b.top + b.bottom) / 2);
  }
  Bounds2D RowBounds(const MenuWindow& w, int32_t row) {
    Bounds2D b{};
    EXPECT_NE(MenuRowText(context.get(), w, row, &b, nullptr), nullptr);
    return b;
  }
  /// Opens the root and, by its "Display mode" row, the list; the list.
  MenuWindow& OpenList() {
    InGameMenuOpen();
    ClickRow(Root(), 2);
    EXPECT_NE(Root().child, nullptr);
    return Root().child ? *Root().child : Root();
  }
  static MenuWindow& Root() { return MenuWindows[0]; }
  std::vector<const MenuWindow*> Chain() {
    const MenuWindow* out[MenuWindowCapacity];
    int32_t n = InGameMenuChain(out, MenuWindowCapacity);
    return std::vector<const MenuWindow*>(out, out + n);
  }
};

TEST_F(MenuTest, RootLayoutAndDrawing) {
  Start();
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(InGameMenuOpen(), 1);
  EXPECT_EQ(InGameMenuOpen(), 0);  // a second pause does not reopen it
  const MenuWindow& r = Root();
  EXPECT_EQ(r.windowFlags, MenuWindowOpen);
  EXPECT_EQ(r.x, 32);
  EXPECT_EQ(r.y, 8);
  EXPECT_EQ(r.width, 210);
  EXPECT_EQ(r.height, 96);
  EXPECT_EQ(r.rowCount, 3);
  EXPECT_EQ(r.visibleRows, 3);
  EXPECT_EQ(r.hot, 0);
  EXPECT_EQ(Chain(), std::vector<const MenuWindow*>{&r});
  const char* texts[3] = {"Continue", "End game", "Display mode"};
  for (int32_t row = 0; row < 3; ++row) {
    Bounds2D b = RowBounds(r, row);
    EXPECT_EQ(b.left, 52);
    EXPECT_EQ(b.top, 32 + 24 * row);
    EXPECT_EQ(b.bottom, 56 + 24 * row);
    EXPECT_EQ(b.right, 60 + 14 * static_cast<int32_t>(std::strlen(texts[row])));
  }

  InGameMenuDraw(context.get());
  std::vector<RecordedDraw> d = Draws();
  ASSERT_GE(d.size(), 3u);
  // The box from (26, 6) to (248, 106), its border 6 wide and 2 high outside it.
  EXPECT_EQ(AsGlyph(d[0]).colour, 0x800000FFu);
  EXPECT_EQ(d[0].vertices[0].x, 26.0f);
  EXPECT_EQ(d[0].vertices[0].y, 6.0f);
  EXPECT_EQ(d[0].vertices[3].x, 248.0f);
  EXPECT_EQ(d[0].vertices[3].y, 106.0f);
  EXPECT_EQ(d[1].call->kind, DeviceCallKind::DrawIndexed);
  EXPECT_EQ(d[1].vertices[0].diffuse, 0xE0FFFFFFu);
  EXPECT_TRUE(Covers(d[1], 20.5f, 4.5f));
  EXPECT_TRUE(Covers(d[1], 253.5f, 107.5f));
  EXPECT_FALSE(Covers(d[1], 26.5f, 6.5f));
  // The hot row (0 after opening) is tinted.
  EXPECT_EQ(AsGlyph(d[2]), (DrawnGlyph{0, 52, 32, 172, 56, 0x40FF8000u}));
  // Then the yellow title at the origin and the white rows at x = 52.
  std::vector<DrawnGlyph> expected = MenuText(32, 8, "Pause", 0xFFFFFF00u);
  for (int32_t row = 0; row < 3; ++row) {
    std::vector<DrawnGlyph> t = MenuText(52, 32 + 24 * row, texts[row], 0xFFFFFFFFu);
    expected.insert(expected.end(), t.begin(), t.end());
  }
  std::vector<DrawnGlyph> glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 2 + expected.size());  // after the box and the tint
  EXPECT_EQ(std::vector<DrawnGlyph>(glyphs.begin() + 2, glyphs.end()), expected);
}

TEST_F(MenuTest, DisplayModeOpensTheListUnderItsRow) {
  Start();
  ASSERT_EQ(context->ModeCount(), 8);  // the window and seven 32-bit modes
  MenuWindow& list = OpenList();
  EXPECT_EQ(Chain(), (std::vector<const MenuWindow*>{&Root(), &list}));
  EXPECT_EQ(&list, &MenuWindows[1]);
  EXPECT_EQ(list.x, 60);
  EXPECT_EQ(list.y, 80);
  EXPECT_EQ(list.rowCount, 8);
  EXPECT_EQ(list.visibleRows, 6);
  EXPECT_EQ(list.windowFlags, MenuWindowOpen | MenuCloseBox | MenuScrollBar);
  EXPECT_EQ(list.height, 168);
  EXPECT_EQ(list.width, 230);  // "1280x1024:32": 28 + 12 x 14 + 14 + 20 for the close box
  uint32_t flags = 0;
  EXPECT_STREQ(MenuRowText(context.get(), list, 0, nullptr, &flags), "640x480:Win");
  EXPECT_EQ(flags, 1u);  // the current mode
  EXPECT_STREQ(MenuRowText(context.get(), list, 7, nullptr, &flags), "1920x1080:32");
  EXPECT_EQ(flags, 0u);
  Bounds2D hidden = RowBounds(list, 6);  // below the visible rows: no height
  EXPECT_EQ(hidden.top, 80 + 24 + 6 * 24);
  EXPECT_EQ(hidden.bottom, hidden.top);
  EXPECT_EQ(MenuRowText(context.get(), list, 8, nullptr, nullptr), nullptr);

  // Working the list leaves the root inactive with its row still hot.
  Tick(list.x + 30, list.y + 30);
  EXPECT_EQ(Root().hot, 2);
  EXPECT_EQ(Root().blinkTicks, 0);
  EXPECT_EQ(list.hot, 0);
  EXPECT_EQ(list.blinkTicks, 2);  // the tick releasing the click, and this one
  HeadlessClearCalls();
  InGameMenuDraw(context.get());
  bool rootRowTinted = false;
  for (const RecordedDraw& dr : Draws()) {
    if (dr.vertices.size() == 4 && AsGlyph(dr) == DrawnGlyph{0, 52, 80, 228, 104, 0x40FF8000u})
      rootRowTinted = true;
  }
  EXPECT_TRUE(rootRowTinted);
}

TEST_F(MenuTest, ScrollBarFromSixRows) {
  struct Case {
    int32_t modes, visibleRows;
    bool scrolls;
  };
  const Case cases[] = {{1, 1, false}, {5, 5, false}, {6, 6, true}, {7, 6, true}, {9, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes);
    TearDown();
    SetUp();
    StartWithModes(c.modes);
    MenuWindow& list = OpenList();
    EXPECT_EQ(list.rowCount, c.modes);
    EXPECT_EQ(list.visibleRows, c.visibleRows);
    EXPECT_EQ((list.windowFlags & MenuScrollBar) != 0, c.scrolls);
    EXPECT_EQ(list.height, (c.visibleRows + 1) * 24);
    // The widest row is the window's "640x480:Win": 28 + 11 x 14 + 14 + 20.
    EXPECT_EQ(list.width, 216);
    // The window's rows are all there to pick, hidden ones aside.
    for (int32_t row = 0; row < c.visibleRows; ++row)
      EXPECT_GT(RowBounds(list, row).bottom, RowBounds(list, row).top);
  }
}

TEST_F(MenuTest, DraggingTheThumb) {
  Start();
  MenuWindow& list = OpenList();
  Bounds2D track{}, thumb{};
  MenuPartBounds(list, MenuPartScrollTrack, &track);
  thumb = track;
  MenuPartBounds(list, MenuPartScrollThumb, &thumb);
  EXPECT_EQ(track.left, 270);
  EXPECT_EQ(track.top, 114);
  EXPECT_EQ(track.right, 290);
  EXPECT_EQ(track.bottom, 238);
  EXPECT_EQ(thumb.top, 114);
  EXPECT_EQ(thumb.bottom, 207);  // 6 of 8 rows
  EXPECT_EQ(thumb.left, track.left);

  // A click on the track beside the thumb does nothing.
  Tick(280, 220, true);
  EXPECT_EQ(list.hot, MenuPartScrollTrack);
  EXPECT_EQ(list.dragAnchor, -1);
  EXPECT_EQ(list.scroll, 0);
  Tick(280, 220);

  Tick(280, 150, true);  // grab the thumb 36 below its top
  EXPECT_EQ(list.hot, MenuPartScrollTrack | MenuPartScrollThumb);
  EXPECT_EQ(list.dragAnchor, 36);
  EXPECT_EQ(list.scroll, 0);
  Tick(280, 174, false, true);  // (174 - 36 - 114) / 124 x 8 = 1.55
  EXPECT_EQ(list.scroll, 1);
  Tick(280, 400, false, true);  // below the track: the last rows
  EXPECT_EQ(list.scroll, list.rowCount - list.visibleRows);
  // Scrolled by 2, row 2 is the first shown and rows 0 and 1 have no height.
  EXPECT_EQ(RowBounds(list, 2).top, 104);
  EXPECT_EQ(RowBounds(list, 0).bottom, RowBounds(list, 0).top);
  Tick(280, -50, false, true);  // above the track
  EXPECT_EQ(list.scroll, 0);
  Tick(280, 400, false, true);
  Tick(280, 400);  // released
  EXPECT_EQ(list.dragAnchor, -1);
  EXPECT_EQ(list.scroll, 2);
  Tick(280, 120, false, true);  // held again, but no longer dragging
  EXPECT_EQ(list.scroll, 2);
  Tick(280, 120);

  // The first visible row now picks mode 2.
  ClickRow(list, 2);
  ASSERT_EQ(AppliedModes.size(), 1u);
  EXPECT_EQ(AppliedModes[0], (std::array<int32_t, 4>{800, 600, 32, 2}));
}

TEST_F(MenuTest, ExactlySixRowsCannotScroll) {
  StartWithModes(6);
  MenuWindow& list = OpenList();
  Bounds2D track{}, thumb{};
  MenuPartBounds(list, MenuPartScrollTrack, &track);
  thumb = track;
  MenuPartBounds(list, MenuPartScrollThumb, &thumb);
  EXPECT_EQ(thumb.top, track.top);
  EXPECT_EQ(thumb.bottom, track.bottom);
  Tick(track.left + 5, track.top + 5, true);
  EXPECT_GE(list.dragAnchor, 0);
  Tick(track.left + 5, 470, false, true);
  EXPECT_EQ(list.scroll, 0);
}

TEST_F(MenuTest, ClickBesideEverythingChangesNothing) {
  Start();
  InGameMenuOpen();
  // The right edge of a row is exclusive.
  Tick(172, 40, true);
  Tick(172, 40);
  EXPECT_TRUE(Commands.empty());
  MenuWindow& list = OpenList();
  MenuWindow before[MenuWindowCapacity];
  std::memcpy(before, MenuWindows, sizeof before);
  const int32_t misses[][2] = {
      {600, 450}, {list.x + 19, list.y + 30}, {list.x + 30, list.y + 10}, {290, 150}, {288, 84},
      {271, 90}};
  for (const auto& m : misses) {
    SCOPED_TRACE(m[0]);
    Tick(m[0], m[1], true);
    Tick(m[0], m[1]);
    EXPECT_EQ(list.hot, -1);
    EXPECT_EQ(list.hotItem, -1);
  }
  EXPECT_TRUE(Commands.empty());
  EXPECT_TRUE(AppliedModes.empty());
  EXPECT_EQ(Chain().size(), 2u);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(MenuWindows[i].windowFlags, before[i].windowFlags);
    EXPECT_EQ(MenuWindows[i].scroll, before[i].scroll);
    EXPECT_EQ(MenuWindows[i].dragAnchor, -1);
    EXPECT_EQ(MenuWindows[i].child, before[i].child);
  }
}

TEST_F(MenuTest, CloseBoxClosesOnlyTheList) {
  Start();
  MenuWindow& list = OpenList();
  Bounds2D close{};
  MenuPartBounds(list, MenuPartCloseBox, &close);
  EXPECT_EQ(close.left, 272);
  EXPECT_EQ(close.top, 84);
  EXPECT_EQ(close.right, 288);
  EXPECT_EQ(close.bottom, 100);
  Tick(close.left, close.top);
  EXPECT_EQ(list.hot, MenuPartCloseBox);
  Tick(close.left, close.top, true);
  EXPECT_EQ(list.windowFlags, 0u);
  EXPECT_EQ(Root().windowFlags, MenuWindowOpen);
  EXPECT_EQ(Chain().size(), 1u);
  // The root is active again from the next tick, and can open the list again.
  Tick(60, 40);
  EXPECT_EQ(Root().child, nullptr);
  EXPECT_EQ(Root().hot, 0);
  EXPECT_EQ(Root().blinkTicks, 1);
  EXPECT_EQ(&OpenList(), &list);
  EXPECT_TRUE(Commands.empty());
}

TEST_F(MenuTest, HotRowBlinks) {
  Start();
  InGameMenuOpen();
  const DrawnGlyph first{'C', 52, 32, 72, 54, 0xFFFFFFFFu};
  for (int32_t tick = 1; tick <= 33; ++tick) {
    Tick(60, 40);
    ASSERT_EQ(Root().blinkTicks, tick);
    HeadlessClearCalls();
    InGameMenuDraw(context.get());
    std::vector<DrawnGlyph> g = Glyphs();
    bool shown = std::find(g.begin(), g.end(), first) != g.end();
    EXPECT_EQ(shown, (tick & 8) == 0) << tick;
  }
}

TEST_F(MenuTest, PicksGoThroughTheHost) {
  Start();
  InGameMenuOpen();
  ClickRow(Root(), 0);
  ClickRow(Root(), 1);
  EXPECT_EQ(Commands, (std::vector<uint32_t>{MenuCommandContinue, MenuCommandExit}));
  MenuWindow& list = OpenList();
  ClickRow(list, 0);
  ClickRow(list, 3);
  EXPECT_EQ(AppliedModes,
            (std::vector<std::array<int32_t, 4>>{{640, 480, 32, 1}, {1024, 768, 32, 2}}));
  EXPECT_EQ(Chain().size(), 2u);  // the menus stay open
  // A row whose mode has gone picks nothing.
  MenuDoAction(context.get(), &list, MenuActionDisplayMode, 99, Host);
  EXPECT_EQ(AppliedModes.size(), 2u);
}

TEST_F(MenuTest, ListDrawing) {
  Start();
  MenuWindow& list = OpenList();
  list.hot = 0;
  HeadlessClearCalls();
  MenuDraw(list, context.get());
  std::vector<RecordedDraw> d = Draws();
  ASSERT_GT(d.size(), 8u);
  struct Expect {
    DeviceCallKind kind;
    uint32_t colour;
  };
  const Expect parts[8] = {
      {DeviceCallKind::Draw, 0x800000FFu},         // box
      {DeviceCallKind::DrawIndexed, 0xE0FFFFFFu},  // border
      {DeviceCallKind::Draw, 0x80C080FFu},         // the current mode's row
      {DeviceCallKind::Draw, 0x40FF8000u},         // the hot row
      {DeviceCallKind::Draw, 0xFFFFFFFFu},         // close glyph
      {DeviceCallKind::Draw, 0x40000000u},         // track
      {DeviceCallKind::Draw, 0xFF8080C0u},         // thumb
      {DeviceCallKind::DrawIndexed, 0xFFFFFFFFu},  // track frame
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(d[i].call->kind, parts[i].kind) << i;
    EXPECT_EQ(d[i].vertices[0].diffuse, parts[i].colour) << i;
  }
  EXPECT_EQ(AsGlyph(d[2]), (DrawnGlyph{0, 80, 104, 242, 128, 0x80C080FFu}));
  EXPECT_EQ(AsGlyph(d[4]), (DrawnGlyph{1, 272, 84, 288, 100, 0xFFFFFFFFu}));
  EXPECT_EQ(AsGlyph(d[6]), (DrawnGlyph{0, 270, 114, 290, 207, 0xFF8080C0u}));
  // Title and the six visible rows, nothing of the two hidden ones.
  std::vector<DrawnGlyph> g = Glyphs();
  std::vector<DrawnGlyph> title = MenuText(60, 80, "Display mode", 0xFFFFFF00u);
  EXPECT_TRUE(std::search(g.begin(), g.end(), title.begin(), title.end()) != g.end());
  std::vector<DrawnGlyph> lastShown = MenuText(80, 224, "1280x1024:32", 0xFFFFFFFFu);
  EXPECT_TRUE(std::search(g.begin(), g.end(), lastShown.begin(), lastShown.end()) != g.end());
  EXPECT_EQ(d.size(), 8u + 12u + 11u + 10u + 10u + 11u + 11u + 12u);

  // The hot close box and the dragged thumb get a black frame.
  list.hot = MenuPartCloseBox;
  list.dragAnchor = 3;
  HeadlessClearCalls();
  MenuDraw(list, context.get());
  int blackFrames = 0;
  for (const RecordedDraw& dr : Draws()) {
    if (dr.call->kind == DeviceCallKind::DrawIndexed && dr.vertices[0].diffuse == 0xFF000000u)
      ++blackFrames;
  }
  EXPECT_EQ(blackFrames, 2);
}

TEST_F(MenuTest, FullPoolOpensNoList) {
  Start();
  InGameMenuOpen();
  for (int32_t i = 1; i < MenuWindowCapacity; ++i) {
    MenuOpen(context.get(), &MenuWindows[i], 300, 300, &DisplayModeMenu);
  }
  EXPECT_EQ(MenuAllocWindow(), nullptr);
  ClickRow(Root(), 2);
  EXPECT_EQ(Root().child, nullptr);
  EXPECT_EQ(Chain().size(), 1u);
}

TEST_F(MenuTest, ClosingTheRootClosesTheChain) {
  Start();
  MenuWindow& list = OpenList();
  EXPECT_EQ(InGameMenuClose(), 1);
  EXPECT_EQ(list.windowFlags, 0u);
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(InGameMenuClose(), 1);  // closing a closed menu does nothing
  // Reopened, the root starts without its old child.
  EXPECT_EQ(InGameMenuOpen(), 1);
  EXPECT_EQ(Root().child, nullptr);
  EXPECT_EQ(Root().hot, 0);
  EXPECT_EQ(MenuSystemRelease(), 1);
  EXPECT_EQ(Root().windowFlags, 0u);
  // Ticks and draws of a closed menu do nothing.
  HeadlessClearCalls();
  Tick(60, 40, true);
  InGameMenuDraw(context.get());
  EXPECT_EQ(HeadlessCallCount(), 0);
  EXPECT_TRUE(Commands.empty());
}

}  // namespace

namespace {

TEST_F(MenuTest, TheKeysWalkTheRootAndPickWithoutTheMouse) {
  Start();
  InGameMenuOpen();
  Keys(0);  // the cursor away from every row: nothing is hot
  EXPECT_EQ(Root().hot, -1);
  Keys(MenuKeyPick);  // nothing hot to pick: the first row becomes hot
  EXPECT_EQ(Root().hot, 0);
  EXPECT_TRUE(Commands.empty());
  Keys(MenuKeyDown);
  EXPECT_EQ(Root().hot, 1);
  Keys(0);  // the key row stays while the cursor stays
  EXPECT_EQ(Root().hot, 1);
  Keys(MenuKeyDown);
  Keys(MenuKeyDown);  // the last row holds
  EXPECT_EQ(Root().hot, 2);
  Keys(MenuKeyUp);
  Keys(MenuKeyPick);
  EXPECT_EQ(Commands, std::vector<uint32_t>{MenuCommandExit});  // "End game"
  Commands.clear();
  Keys(MenuKeyBack);  // on the root: continue
  EXPECT_EQ(Commands, std::vector<uint32_t>{MenuCommandContinue});
}

TEST_F(MenuTest, TheKeysOpenScrollPickAndCloseTheList) {
  StartWithModes(12);
  InGameMenuOpen();
  Keys(MenuKeyEnd);
  EXPECT_EQ(Root().hot, 2);
  Keys(MenuKeyPick);  // "Display mode": the list opens under its row
  ASSERT_EQ(Chain().size(), 2u);
  MenuWindow& list = *Root().child;
  EXPECT_EQ(list.y, 8 + 3 * 24);
  Keys(MenuKeyDown);  // from its first row, hot as it opens
  EXPECT_EQ(list.hot, 1);
  struct Step {
    uint32_t key;
    int32_t hot, scroll;
  } steps[] = {{MenuKeyPageDown, 7, 6}, {MenuKeyPageDown, 11, 6}, {MenuKeyPageUp, 5, 0},
               {MenuKeyEnd, 11, 6},     {MenuKeyUp, 10, 6},       {MenuKeyHome, 0, 0},
               {MenuKeyUp, 0, 0},       {MenuKeyDown, 1, 0}};
  for (const Step& step : steps) {
    Keys(step.key);
    EXPECT_EQ(list.hot, step.hot) << step.key;
    EXPECT_EQ(list.scroll, step.scroll) << step.key;
    EXPECT_EQ(Root().hot, 2) << "the root keeps its row";
  }
  Keys(MenuKeyPick);
  ASSERT_EQ(AppliedModes.size(), 1u);
  EXPECT_EQ(AppliedModes[0][0], 801);
  Keys(MenuKeyBack);  // closes the list only
  EXPECT_EQ(Chain().size(), 1u);
  EXPECT_TRUE(Commands.empty());
}

TEST_F(MenuTest, MouseAndKeysMix) {
  Start();
  InGameMenuOpen();
  Bounds2D endGame = RowBounds(Root(), 1);
  const int32_t x = endGame.left + 1, y = (endGame.top + endGame.bottom) / 2;
  Keys(0, x, y);
  EXPECT_EQ(Root().hot, 1);  // the cursor's row
  Keys(MenuKeyDown, x, y);   // the keys go on from it
  EXPECT_EQ(Root().hot, 2);
  Keys(0, x, y + 1);  // the cursor moves: its row is hot again
  EXPECT_EQ(Root().hot, 1);
  Keys(MenuKeyUp, x, y + 1);
  EXPECT_EQ(Root().hot, 0);
  Tick(x, y + 1, true);  // a click picks the row under the cursor, not the key row
  EXPECT_EQ(Commands, std::vector<uint32_t>{MenuCommandExit});
}

TEST_F(MenuTest, TheFieldKeyOpensTheFieldListBesideThePauseMenu) {
  Start();
  const char* const names[] = {
      "octagon", "halfpipe", "pillars", "terraces", "a-field-name-longer-than-a-row-holds",
      "mine",    "seventh"};
  MenuFields = MenuFieldList{names, 7, 2};
  OpenList();
  // The key opens the field list in place of the display-mode list, the pause menu as it was.
  Keys(MenuKeyFields);
  ASSERT_EQ(Chain().size(), 2u);
  int32_t open = 0;
  for (const MenuWindow& w : MenuWindows) open += (w.windowFlags & MenuWindowOpen) ? 1 : 0;
  EXPECT_EQ(open, 2);
  const MenuWindow& list = *Chain()[1];
  EXPECT_EQ(list.definition, &FieldMenu);
  EXPECT_EQ(Root().rowCount, 3);
  EXPECT_EQ(Root().width, 210);
  EXPECT_EQ(list.x, 32 + 210 + 40);
  EXPECT_EQ(list.y, 8);
  EXPECT_EQ(list.rowCount, 7);
  EXPECT_EQ(list.visibleRows, 6);
  EXPECT_EQ(list.windowFlags, MenuWindowOpen | MenuCloseBox | MenuScrollBar);
  uint32_t flags = 0;
  EXPECT_STREQ(MenuRowText(context.get(), list, 2, nullptr, &flags), "pillars");
  EXPECT_EQ(flags, 1u);  // the field played on
  EXPECT_STREQ(MenuRowText(context.get(), list, 0, nullptr, &flags), "octagon");
  EXPECT_EQ(flags, 0u);
  // A name longer than a row holds is cut to fit.
  EXPECT_EQ(std::strlen(MenuRowText(context.get(), list, 4, nullptr, nullptr)),
            static_cast<size_t>(MenuRowTextCapacity - 1));

  // A pick goes through the host and the list stays open; the key closes it again.
  ClickRow(list, 3);
  EXPECT_EQ(PickedFields, std::vector<int32_t>{3});
  EXPECT_EQ(Chain().size(), 2u);
  ASSERT_EQ(&list, &MenuWindows[1]);
  MenuDoAction(context.get(), &MenuWindows[1], MenuActionField, 99, Host);
  EXPECT_EQ(PickedFields.size(), 1u);  // a row past the list picks nothing
  Keys(MenuKeyFields);
  EXPECT_EQ(Chain().size(), 1u);
  // The keys work it as the display-mode list: down from the hot row, a page down scrolls it,
  // a pick goes through the host, and Escape's key closes the list only.
  Keys(MenuKeyFields);
  ASSERT_EQ(Chain().size(), 2u);
  Keys(MenuKeyDown);
  EXPECT_EQ(list.hot, 0);
  Keys(MenuKeyPageDown);
  EXPECT_EQ(list.hot, 6);
  EXPECT_EQ(list.scroll, 1);
  Keys(MenuKeyPick);
  EXPECT_EQ(PickedFields, (std::vector<int32_t>{3, 6}));
  Keys(MenuKeyBack);
  EXPECT_EQ(Chain().size(), 1u);
  // Without the menu open (the game running) the key does nothing here.
  InGameMenuClose();
  Keys(MenuKeyFields);
  EXPECT_TRUE(Chain().empty());
}

}  // namespace
