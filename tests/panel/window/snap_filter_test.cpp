/*
 * Checks the rules for following a window as plain calculations, without opening one. Readings go
 * through the filter, which returns either the rectangle to trust or nothing, judging each far
 * reading by the last trusted rectangle and by the run of far readings in progress. The later
 * tests take a trusted rectangle on to the panel's position, to the decision whether to move
 * there, and to the parsing of a geometry string.
 */
#include "panel/window/snap_filter.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quillet::panel {
namespace {

using Reading = std::optional<Bounds>;

constexpr Bounds HOME { 100, 100, 800, 600 };

// One tick: the reading fed to the filter and what the filter must trust.
struct Tick {
    Reading reading;
    Reading trusted;
};

TEST(SnapFilter, TrustsNearReadingsAtOnceAndJumpsOnlyAtTheSecondAgreeingReading)
{
    const Bounds far { 700, 100, 800, 600 };
    struct Case {
        const char* name;
        std::vector<Tick> ticks;  // fed after `accept(HOME)`
    };
    // Distances are taken from HOME at x 100: 400 is 300 px away and passes, while a width of 1101
    // is 301 px more than 800 and is held back. In the run cases 909 lies 9 px from 900 and so
    // starts a new run; 901 is 8 px from 909 and agrees with it.
    const std::vector<Case> cases = {
        { "a stray reading is dropped and the run forgotten on a near one",
            { { far, std::nullopt }, { HOME, HOME }, { far, std::nullopt } } },
        { "a jump is trusted at its second reading within 8 px of the first",
            { { Bounds { 900, 50, 800, 600 }, std::nullopt },
                { Bounds { 904, 52, 800, 600 }, Bounds { 904, 52, 800, 600 } } } },
        { "far readings 9 px apart each start a new run",
            { { Bounds { 900, 50, 800, 600 }, std::nullopt }, { Bounds { 909, 50, 800, 600 }, std::nullopt },
                { Bounds { 918, 50, 800, 600 }, std::nullopt } } },
        { "a run is measured against its first reading, not the latest",
            { { Bounds { 900, 50, 800, 600 }, std::nullopt }, { Bounds { 909, 50, 800, 600 }, std::nullopt },
                { Bounds { 901, 50, 800, 600 }, Bounds { 901, 50, 800, 600 } } } },
        { "exactly 300 px away is trusted at once",
            { { Bounds { 400, 100, 800, 600 }, Bounds { 400, 100, 800, 600 } } } },
        { "a size change counts like a move", { { Bounds { 100, 100, 1101, 600 }, std::nullopt } } },
        { "after no window, any reading is trusted", { { std::nullopt, std::nullopt }, { far, far } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new filter for each case, but one for all its ticks: what a tick returns depends on
        // the ticks before it.
        SnapFilter filter;
        filter.accept(HOME);
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            SCOPED_TRACE("tick " + std::to_string(i));
            EXPECT_EQ(filter.validate(c.ticks[i].reading), c.ticks[i].trusted);
        }
    }
}

TEST(SnapFilter, NoWindowKeepsTheLastTrustedRectangle)
{
    SnapFilter filter;
    filter.accept(HOME);
    EXPECT_EQ(filter.validate(std::nullopt), std::nullopt);
    // last still reports HOME, although after a missing window the next reading is no longer held
    // against it.
    EXPECT_EQ(filter.last(), HOME);
}

TEST(SnapFilter, ResetAndAcceptDecideWhatTheNextReadingIsMeasuredAgainst)
{
    const Bounds elsewhere { 2000, 300, 800, 600 };

    SnapFilter fresh;
    // Nothing has been accepted yet, so there is no rectangle to be far from and the first reading
    // passes.
    EXPECT_EQ(fresh.validate(elsewhere), elsewhere);

    SnapFilter reset;
    reset.accept(HOME);
    ASSERT_EQ(reset.validate(elsewhere), std::nullopt);
    reset.reset();
    // The repeated reading below would also pass as the second of its run, so this check is what
    // shows that the old rectangle itself is gone.
    EXPECT_EQ(reset.last(), std::nullopt);
    EXPECT_EQ(reset.validate(elsewhere), elsewhere);

    // A direct reading after a drag replaces `last` and drops the run begun before it.
    SnapFilter accepted;
    accepted.accept(HOME);
    ASSERT_EQ(accepted.validate(elsewhere), std::nullopt);
    accepted.accept(elsewhere);
    // HOME is now the far reading, 1900 px from the accepted rectangle, and has to start a run of
    // its own.
    EXPECT_EQ(accepted.validate(HOME), std::nullopt);
    EXPECT_EQ(accepted.last(), elsewhere);
}

TEST(SnapMove, ThePanelMovesOnlyWhenFourPixelsOrMoreOffOrWhenItsPlaceIsUnknown)
{
    // The panel belongs at the target's top right corner: 100 + 800 = 900 across, 100 down.
    const QPoint wanted = snap_position(HOME);
    EXPECT_EQ(wanted, QPoint(900, 100));
    struct Case {
        std::optional<QPoint> current;
        bool move;
    };
    // Each axis is judged by itself: 903,97 is 3 px off on both and stays, though the two add up
    // to 6.
    const Case cases[] = {
        { QPoint(897, 100), false },
        { QPoint(896, 100), true },
        { QPoint(903, 97), false },
        { QPoint(900, 104), true },
        { wanted, false },
        { std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current ? QStringLiteral("%1,%2").arg(c.current->x()).arg(c.current->y()).toStdString()
                               : std::string("unknown"));
        EXPECT_EQ(snap_move_needed(c.current, wanted), c.move);
    }
}

TEST(ParseGeometryPos, ReadsTheTwoSignedNumbersAtTheEnd)
{
    struct Case {
        const char* geometry;
        std::optional<QPoint> position;
    };
    // The plus signs separate the fields and a minus after one belongs to the number, so +-550
    // reads as -550. Both numbers must be there and must end the string, which is why a trailing
    // space gives no position.
    const Case cases[] = {
        { "420x600+-550+120", QPoint(-550, 120) },
        { "420x600+1280+0", QPoint(1280, 0) },
        { "420x600+-5+-7", QPoint(-5, -7) },
        { "420x600", std::nullopt },
        { "420x600+10", std::nullopt },
        { "420x600+10+20 ", std::nullopt },
        { "420x600-10-20", std::nullopt },
        { "420x600+99999999999+0", std::nullopt },  // no position fits
        { "", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        EXPECT_EQ(parse_geometry_pos(QString::fromLatin1(c.geometry)), c.position);
    }
}

}  // namespace
}  // namespace quillet::panel
