#include "presentation/scoreboard.h"

#include <vector>

#include "presentation/sprites.h"
#include "support/fixtures.h"

namespace {

int background() { return makecol(100, 100, 120); }

class ScoreboardTest : public WorldTest {
protected:
    TestPictures pictures;
};

// Where the pixels of one colour lie in a rectangle, row by row.
std::vector<bool> colour_mask(BITMAP* bitmap, int x0, int y0, int x1, int y1, int colour)
{
    std::vector<bool> mask;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            mask.push_back(getpixel(bitmap, x, y) == colour);
    return mask;
}

TEST_F(ScoreboardTest, TokenColumnsShowOneTokenPerWinPaddedToFiveSlots)
{
    struct Case {
        int wins;
    };
    const Case cases[] = {{0}, {3}, {5}, {7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wins);
        p1().wins = c.wins;
        p2().wins = c.wins;
        draw_scoreboard();
        for (int slot = 0; slot < 9; ++slot) {
            SCOPED_TRACE(slot);
            const int expected = slot < c.wins ? actor_colour(ACTOR_WIN_TOKEN)
                : slot < 5                     ? actor_colour(ACTOR_EMPTY_TOKEN)
                                               : background();
            // A point of the slot that the token below it does not cover.
            const int y = 120 + 25 * slot + 10;
            EXPECT_EQ(getpixel(panel_bitmap, 250 + 10, y), expected);
            EXPECT_EQ(getpixel(panel_bitmap, 350 + 10, y), expected);
        }
    }
    // The last of seven tokens is drawn whole, 29 rows from y 270.
    EXPECT_EQ(getpixel(panel_bitmap, 260, 298), actor_colour(ACTOR_WIN_TOKEN));
    EXPECT_EQ(getpixel(panel_bitmap, 260, 299), background());
}

TEST_F(ScoreboardTest, PanelShowsHeaderNamesAndCountsInTheirColours)
{
    p1().wins = 7;
    p2().wins = 2;
    draw_scoreboard();

    EXPECT_EQ(getpixel(panel_bitmap, 0, 0), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(panel_bitmap, 639, 100), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(panel_bitmap, 639, 101), background());
    EXPECT_EQ(getpixel(panel_bitmap, 0, 479), background());

    // The texts as the default font draws them, centred on each board.
    struct Text {
        const char* text;
        int centre;
        int top;
        int colour;
    };
    const Text texts[] = {
        {"PLAYER 1", 270, 50, makecol(255, 255, 255)},
        {"WINS 7/5", 270, 80, makecol(255, 0, 0)},
        {"PLAYER 2", 370, 50, makecol(255, 255, 255)},
        {"WINS 2/5", 370, 80, makecol(0, 0, 255)},
    };
    BITMAP* expected = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        clear_bitmap(expected);
        textprintf_centre_ex(expected, font, t.centre, t.top, t.colour, -1, "%s", t.text);
        const int x0 = t.centre - 48, x1 = t.centre + 48, y1 = t.top + text_height(font) - 1;
        const std::vector<bool> want = colour_mask(expected, x0, t.top, x1, y1, t.colour);
        EXPECT_EQ(colour_mask(panel_bitmap, x0, t.top, x1, y1, t.colour), want);
        int lit = 0;
        for (bool b : want)
            lit += b;
        EXPECT_GT(lit, 20);
    }
    destroy_bitmap(expected);
}

// panel_bitmap with every column in its own colour (column + 1), and its
// last row marked apart, so that a pixel of dest names its source.
class DoorTest : public ScoreboardTest {
protected:
    BITMAP* dest = nullptr;

    void SetUp() override
    {
        ScoreboardTest::SetUp();
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                putpixel(panel_bitmap, x, y, x + 1 + (y == SCREEN_HEIGHT - 1 ? 1000 : 0));
        dest = create_bitmap(SCREEN_WIDTH, WORLD_HEIGHT);
    }
    void TearDown() override
    {
        destroy_bitmap(dest);
        ScoreboardTest::TearDown();
    }
};

constexpr int UNTOUCHED = -1;

TEST_F(DoorTest, DoorsShowThePanelColumnsNextToTheCentreLine)
{
    struct Column {
        int dest_x;
        int panel_x;   // UNTOUCHED where dest keeps its own pixel
    };
    struct Case {
        int width;
        std::vector<Column> columns;
    };
    const Case cases[] = {
        {98, {{0, 222}, {97, 319}, {98, UNTOUCHED}, {541, UNTOUCHED}, {542, 320}, {639, 417}}},
        {102, {{0, 218}, {101, 319}, {102, UNTOUCHED}, {537, UNTOUCHED}, {538, 320}, {639, 421}}},
        {320, {{0, 0}, {319, 319}, {320, 320}, {639, 639}}},
        // Past closed: the halves overlap by 8 columns, the right one on top,
        // and the outermost 4 columns on each side are not drawn.
        {324,
         {{0, UNTOUCHED},
          {3, UNTOUCHED},
          {4, 0},
          {315, 311},
          {316, 320},
          {323, 327},
          {324, 328},
          {635, 639},
          {636, UNTOUCHED},
          {639, UNTOUCHED}}},
    };
    const int sentinel = makecol(0, 255, 0);
    const int top = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        clear_to_color(dest, sentinel);
        draw_doors(dest, c.width, top);
        for (const Column& column : c.columns) {
            SCOPED_TRACE(column.dest_x);
            const bool drawn = column.panel_x != UNTOUCHED;
            EXPECT_EQ(getpixel(dest, column.dest_x, top), drawn ? column.panel_x + 1 : sentinel);
            EXPECT_EQ(getpixel(dest, column.dest_x, top + SCREEN_HEIGHT - 1), drawn ? column.panel_x + 1001 : sentinel);
            EXPECT_EQ(getpixel(dest, column.dest_x, top - 1), sentinel);
            EXPECT_EQ(getpixel(dest, column.dest_x, top + SCREEN_HEIGHT), sentinel);
        }
    }
}

}   // namespace
