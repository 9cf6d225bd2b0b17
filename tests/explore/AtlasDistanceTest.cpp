// The Distance Calculator's arithmetic: great-circle distances against a table of known pairs
// (including the nearly equal pair whose cosine rounds past 1, and the pole read as 89.9), the
// result and coordinate texts, the middle the globe turns to, the arrow ring's steps, and the
// inset map's roll.
#include "explore/AtlasDistance.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace atlas_distance_test {
namespace {

// Each case pairs two places in degrees, south and west negative, with the whole miles and
// kilometres that Compute must give for them.
struct DistanceCase {
    const char* name;
    double lat1, lon1, lat2, lon2;
    long miles, km;
};

TEST(AtlasDistance, DistancesOfKnownPairs)
{
    // The equator cases fix the scale: 90 degrees gives 6219 miles and 180 gives 12439. Pole to
    // pole comes out 7 miles short of that, at 12432. The last pair lies a few centimetres apart
    // and must still give 0.
    const DistanceCase cases[] = {
        {"same place", 48.8667, 2.3333, 48.8667, 2.3333, 0, 0},
        {"Paris to London", 48.8667, 2.3333, 51.5083, -0.1253, 212, 341},
        {"quarter of the equator", 0, 0, 0, 90, 6219, 10009},
        {"half of the equator", 0, 0, 0, 180, 12439, 20018},
        {"pole to pole, north read as 89.9", 90.0, 0, -90.0, 0, 12432, 20007},
        {"cosine rounding past 1", 4.092235927796665, 123.64388806876917, 4.092235895405012, 123.6438881224049, 0, 0},
    };
    for (const DistanceCase& c : cases) {
        // Both outputs start at -1, so a Compute that leaves one unwritten fails even the
        // zero-distance cases.
        long nMiles = -1, nKm = -1;
        CAtlasDistance::Compute(c.lat1, c.lon1, c.lat2, c.lon2, nMiles, nKm);
        EXPECT_EQ(nMiles, c.miles) << c.name;
        EXPECT_EQ(nKm, c.km) << c.name;
        // The distance does not depend on the order of the places.
        CAtlasDistance::Compute(c.lat2, c.lon2, c.lat1, c.lon1, nMiles, nKm);
        // Only the miles are compared for the reversed order.
        EXPECT_EQ(nMiles, c.miles) << c.name << " reversed";
    }
}

// With a FALSE flag a zero gives an empty text, and with TRUE it gives "0". Numbers of four digits
// and more get a comma before the last three.
TEST(AtlasDistance, ResultTexts)
{
    EXPECT_EQ(CAtlasDistance::ResultText(0, FALSE), "");
    EXPECT_EQ(CAtlasDistance::ResultText(0, TRUE), "0");
    EXPECT_EQ(CAtlasDistance::ResultText(999, TRUE), "999");
    EXPECT_EQ(CAtlasDistance::ResultText(1000, TRUE), "1,000");
    EXPECT_EQ(CAtlasDistance::ResultText(12438, FALSE), "12,438");
    EXPECT_EQ(CAtlasDistance::ResultText(1234567, TRUE), "1234,567");
}

TEST(AtlasDistance, CoordinateTexts)
{
    EXPECT_EQ(CAtlasDistance::PlaceText("48.8667", "2.3333"), "48.8667 N, 2.3333 E");
    EXPECT_EQ(CAtlasDistance::PlaceText("-34.6000", "-58.4500"), "34.6000 S, 58.4500 W");
    // PointText drops the digits past the second rather than rounding them, so 179.999 shows as
    // 179.99. The value -12.34, held in binary just under 12.34, shows as 12.33.
    EXPECT_EQ(CAtlasDistance::PointText(12.05, -0.5), "12.05 N, 0.50 W");
    EXPECT_EQ(CAtlasDistance::PointText(-12.34, 179.999), "12.33 S, 179.99 E");
    EXPECT_EQ(CAtlasDistance::PointText(0.0, 0.0), "0.00 N, 0.00 E");
    // DegreesFromText rounds halves away from zero, so -44.5 gives -45 and 12.7 gives 13.
    EXPECT_EQ(CAtlasDistance::DegreesFromText("-45.0"), -45);
    EXPECT_EQ(CAtlasDistance::DegreesFromText("0.0"), 0);
    EXPECT_EQ(CAtlasDistance::DegreesFromText("-44.5"), -45);
    EXPECT_EQ(CAtlasDistance::DegreesFromText("12.7"), 13);
}

TEST(AtlasDistance, MiddlesAndTurns)
{
    // When across is TRUE, the loop compares nCount instead of nMiddle. The down flag is compared
    // in every case.
    struct Case {
        const char* name;
        int a, b;
        BOOL bLongitude;
        int middle;
        BOOL across;
        int count;
        BOOL down;
    };
    // Middles are plain averages, so (48 + -34) / 2 = 7 and (-100 + 74) / 2 = -13. A longitude
    // span of 175 or more is taken across 180, while 174 is not. Values out of range are clamped
    // first. INT_MIN with 48 averages -90 and 48 to -21, and INT_MAX as a longitude with 100 gives
    // (180 + 100) / 2 = 140.
    const Case cases[] = {
        {"both positive", 10, 50, FALSE, 30, FALSE, 0, FALSE},
        {"both negative", -50, -10, FALSE, -30, FALSE, 0, FALSE},
        {"opposite latitudes", 48, -34, FALSE, 7, FALSE, 0, TRUE},
        {"opposite longitudes, short span", -58, 16, TRUE, -21, FALSE, 0, FALSE},
        {"opposite longitudes across 180", 170, -170, TRUE, 0, TRUE, 10, TRUE},
        {"span exactly 175", -100, 75, TRUE, 0, TRUE, 92, FALSE},
        {"span 174", -100, 74, TRUE, -13, FALSE, 0, FALSE},
        // Values beyond the range count as its ends: no overflow, a middle on the globe.
        {"latitudes +-2,000,000,000", 2000000000, -2000000000, FALSE, 0, FALSE, 0, TRUE},
        {"the lowest int and a latitude", INT_MIN, 48, FALSE, -21, FALSE, 0, FALSE},
        {"a latitude of 1,000,000", 1000000, 10, FALSE, 50, FALSE, 0, TRUE},
        {"longitudes +-2,000,000,000", -2000000000, 2000000000, TRUE, 0, TRUE, 0, FALSE},
        {"the highest int and a longitude", INT_MAX, 100, TRUE, 140, FALSE, 0, TRUE},
    };
    for (const Case& c : cases) {
        const CAtlasDistance::Turn turn = CAtlasDistance::Middle(c.a, c.b, c.bLongitude);
        EXPECT_EQ(turn.bAcross, c.across) << c.name;
        if (c.across)
            EXPECT_EQ(turn.nCount, c.count) << c.name;
        else
            EXPECT_EQ(turn.nMiddle, c.middle) << c.name;
        EXPECT_EQ(turn.bDown, c.down) << c.name;
    }
    // WrapLongitude turns each end of the range into the other and leaves values inside it alone.
    EXPECT_EQ(CAtlasDistance::WrapLongitude(180), -180 + 0);
    EXPECT_EQ(CAtlasDistance::WrapLongitude(-180), 180);
    EXPECT_EQ(CAtlasDistance::WrapLongitude(179), 179);
    EXPECT_EQ(CAtlasDistance::WrapLongitude(-179), -179);
}

// A coordinate reaches whole degrees, the inset and the pointer's text only within its range,
// whatever the value (a damaged list or a far point must not overflow an int).
TEST(AtlasDistance, CoordinatesBeyondTheirRangeCountAsItsEnds)
{
    // Whole degrees are cut toward zero and clamped: latitudes to ±90 and longitudes to ±180. For
    // example, -179.99 gives -90 as a latitude but -179 as a longitude, and NaN gives 0 for both.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double degrees;
        int latitude, longitude;
    } cases[] = {
        {45.9, 45, 45},        {-45.9, -45, -45},     {90.0, 90, 90},      {-179.99, -90, -179},
        {9999999999.0, 90, 180}, {-9999999999.0, -90, -180}, {1e300, 90, 180}, {-inf, -90, -180},
        {nan, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(CAtlasDistance::WholeLatitude(c.degrees), c.latitude);
        EXPECT_EQ(CAtlasDistance::WholeLongitude(c.degrees), c.longitude);
    }
    // With width 159 the inset spans 0 to 160, so a longitude far east clamps to 160 and one far
    // west clamps to 0. A NaN latitude lands halfway down, at 40 of 80.
    const int w = 159;
    EXPECT_EQ(CAtlasDistance::InsetX(1e10, w), 160);
    EXPECT_EQ(CAtlasDistance::InsetX(-1e10, w), 0);
    EXPECT_EQ(CAtlasDistance::InsetY(-1e10, 80), 80);
    EXPECT_EQ(CAtlasDistance::InsetY(nan, 80), 40);
    // The pointer's text clamps in the same way: NaN reads as 0.00 N and infinity as 180.00 E.
    EXPECT_EQ(CAtlasDistance::PointText(1e12, -1e12), "90.00 N, 180.00 W");
    EXPECT_EQ(CAtlasDistance::PointText(nan, inf), "0.00 N, 180.00 E");
}

TEST(AtlasDistance, RingStepsClampTheTiltAndWrapTheTurn)
{
    struct Case {
        const char* name;
        CAtlasDistance::RingPart part;
        int tilt, turn, newTilt, newTurn;
    };
    // Up and down move the tilt by 5 and stop at ±90. East adds 5 to the turn and west takes 6. A
    // turn that lands exactly on ±180 stays there, and one that passes it wraps by 360: 178 + 5 =
    // 183 becomes -177, and -178 - 6 = -184 becomes 176.
    const Case cases[] = {
        {"up", CAtlasDistance::ringUp, 10, 0, 15, 0},
        {"up stops at 90", CAtlasDistance::ringUp, 88, 0, 90, 0},
        {"down", CAtlasDistance::ringDown, 0, 7, -5, 7},
        {"down stops at -90", CAtlasDistance::ringDown, -87, 0, -90, 0},
        {"east 5", CAtlasDistance::ringEast, 0, 0, 0, 5},
        {"east to 180 stays", CAtlasDistance::ringEast, 0, 175, 0, 180},
        {"east past 180", CAtlasDistance::ringEast, 0, 178, 0, -177},
        {"west 6, not 5", CAtlasDistance::ringWest, 0, 0, 0, -6},
        {"west to -180 stays", CAtlasDistance::ringWest, 0, -174, 0, -180},
        {"west past -180", CAtlasDistance::ringWest, 0, -178, 0, 176},
        {"off the ring", CAtlasDistance::ringNone, 3, 4, 3, 4},
    };
    for (const Case& c : cases) {
        int nTilt = c.tilt, nTurn = c.turn;
        CAtlasDistance::RingStep(c.part, nTilt, nTurn);
        EXPECT_EQ(nTilt, c.newTilt) << c.name;
        EXPECT_EQ(nTurn, c.newTurn) << c.name;
    }
}

TEST(AtlasDistance, InsetRollKeepsTheRouteTogether)
{
    const int w = 159;  // q = 40: quarters 0-39, 40-79, 80-119, 120-159
    struct Case {
        const char* name;
        int x1, x2, roll;
    };
    // Pairs that no roll brings closer keep roll 0. When two rolls bring a pair equally close, the
    // smaller roll is taken.
    const Case cases[] = {
        {"third and fourth", 90, 130, 1},
        {"fourth and third", 150, 85, 1},
        {"first and fourth", 10, 150, 2},
        {"both fourth", 125, 150, 2},
        {"both first", 5, 30, 3},
        {"first and second", 45, 10, 3},
        {"second and third: already close", 60, 100, 0},
        {"second and fourth: tie takes the smaller roll", 60, 140, 0},
        {"first and third: wrap brings them closer", 30, 110, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAtlasDistance::InsetRoll(c.x1, c.x2, w), c.roll) << c.name;
    // A roll of 2 moves a point by two quarters, 80 pixels, and wraps at 160, so 10 becomes 90 and
    // 150 becomes 70, leaving the pair 20 apart.
    EXPECT_EQ(CAtlasDistance::RolledX(10, 2, w), 90);
    EXPECT_EQ(CAtlasDistance::RolledX(150, 2, w), 70);
    // Longitude -180 maps to x 0 and longitude 0 to x 80, the middle of 160. Latitude 90 maps to
    // the top and -90 to the height given.
    EXPECT_EQ(CAtlasDistance::InsetX(-180, w), 0);
    EXPECT_EQ(CAtlasDistance::InsetX(0, w), 80);
    EXPECT_EQ(CAtlasDistance::InsetY(90, 80), 0);
    EXPECT_EQ(CAtlasDistance::InsetY(-90, 80), 80);
}

}  // namespace
}  // namespace atlas_distance_test
