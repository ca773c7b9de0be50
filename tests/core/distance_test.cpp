/*
 * Checks the path from a place's stored coordinates to the distance shown for it. ReadPosition
 * turns two optional texts into a GeoPoint or nothing, GreatCircleMetres measures between two
 * points, and DistanceText turns metres into a short label. Each function is tested alone with a
 * table of cases, so a failure points at one stage, and the limits and rounding edges are written
 * out as literal expectations.
 */
#include "core/distance.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace core {
namespace {

struct PairCase {
  const char* name;
  GeoPoint a;
  GeoPoint b;
  double metres;
  // The largest accepted error in metres, set per case: a micrometre for identical points, a tenth
  // of a millimetre for the one-metre pairs, and 100 m for the rounded quoted figure.
  double tolerance;
};

// Expected values follow from the length of one degree: a quarter of the equator is 90 *
// 111195.08, about 10,007,557 m. The antimeridian pair differs by 359 in raw longitude but lies
// one degree apart, so a plain subtraction without wrapping would fail.
TEST(GreatCircleMetres, KnownPairs) {
  // On the sphere of mean radius 6371.0088 km: a degree of a great circle is 111,195.08 m.
  const PairCase cases[] = {
      {"same point", {20.6296, -87.0739}, {20.6296, -87.0739}, 0, 1e-6},
      {"one degree along a meridian", {20, -87}, {21, -87}, 111195.08, 0.05},
      {"one degree along the equator", {0, 10}, {0, 11}, 111195.08, 0.05},
      {"across the antimeridian", {0, 179.5}, {0, -179.5}, 111195.08, 0.05},
      {"a quarter of the equator", {0, 0}, {0, 90}, 10007557.22, 0.05},
      {"antipodes", {0, 0}, {0, 180}, 20015114.44, 0.05},
      {"pole to pole", {90, 0}, {-90, 0}, 20015114.44, 0.05},
      {"over the north pole", {80, 0}, {80, 180}, 20 * 111195.08, 0.05},
      // Places a metre apart, where the law of cosines loses every digit.
      {"a metre", {20.6296, -87.0739}, {20.62961, -87.0739}, 1.11195, 1e-4},
      {"a metre east, at 60 degrees north", {60, 5}, {60, 5.00002}, 1.11195, 1e-4},
      // The figure commonly quoted for this pair.
      {"Big Ben to the Statue of Liberty", {51.5007, -0.1246}, {40.6892, -74.0445}, 5574.8e3, 100},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(GreatCircleMetres(c.a, c.b), c.metres, c.tolerance);
    // Swapping the points must give the same distance, which catches a formula that uses the
    // latitude of one end where both are needed.
    EXPECT_NEAR(GreatCircleMetres(c.b, c.a), c.metres, c.tolerance);
  }
}

struct TextCase {
  double metres;
  // The decimal mark to write; the function takes it as an argument, so 2449 m reads "2,4 km" or
  // "2.4 km" as the caller asks.
  char mark;
  const char* text;
};

// Below a kilometre the text is rounded to tens of metres, then to tenths of a kilometre, then to
// whole ones. The unit is chosen after rounding: 994.9 gives 990 m, but 995 rounds to 1000 and so
// becomes "1,0 km"; likewise 9949 gives 9,9 while 9950 reaches 10 and drops its decimal. Negative
// and NaN input read "0 m", and infinity is held at 100000 km.
TEST(DistanceText, MetresThenTenthsThenWholeKilometres) {
  const TextCase cases[] = {
      {0, ',', "0 m"},
      {4.9, ',', "0 m"},
      {5, ',', "10 m"},
      {349, ',', "350 m"},
      {994.9, ',', "990 m"},
      {995, ',', "1,0 km"},  // rounds up to a kilometre, not "1000 m"
      {1000, '.', "1.0 km"},
      {2449, ',', "2,4 km"},
      {2449, '.', "2.4 km"},
      {2450, ',', "2,5 km"},
      {9949, ',', "9,9 km"},
      {9950, ',', "10 km"},  // not "10,0 km"
      {12499, '.', "12 km"},
      {20015114, ',', "20015 km"},
      {-3, ',', "0 m"},
      {std::numeric_limits<double>::quiet_NaN(), ',', "0 m"},
      {std::numeric_limits<double>::infinity(), ',', "100000 km"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.metres);
    EXPECT_EQ(DistanceText(c.metres, c.mark), c.text);
  }
}

struct PositionCase {
  const char* name;
  OptionalText latitude;
  OptionalText longitude;
  // Empty when the pair of texts must be refused.
  std::optional<GeoPoint> expected;
};

// Both texts must be readable and in range, or there is no position at all: "N/A" beside a good
// longitude yields nothing. The limits themselves, -90 and 180, are accepted, and 90.0001 is not.
// Forms that general number parsers often take, such as "2e1", "inf" and "nan", are refused too.
TEST(ReadPosition, ReadsDecimalDegreesAndRefusesTheRest) {
  const PositionCase cases[] = {
      {"point as the mark", "20.6296", "-87.0739", GeoPoint{20.6296, -87.0739}},
      {"comma as the mark", "20,6296", "-87,0739", GeoPoint{20.6296, -87.0739}},
      {"blanks and a plus sign", " +20.5 ", "\t-87 ", GeoPoint{20.5, -87}},
      {"whole degrees at the limits", "-90", "180", GeoPoint{-90, 180}},
      {"no digit before the mark", ".5", "-.25", GeoPoint{0.5, -0.25}},
      {"N/A", "N/A", "N/A", std::nullopt},
      {"latitude N/A only", "N/A", "-87.0739", std::nullopt},
      {"empty", "", "", std::nullopt},
      {"absent", std::nullopt, std::nullopt, std::nullopt},
      {"construction marker", "NONE", "NONE", std::nullopt},
      {"latitude beyond the pole", "90.0001", "0", std::nullopt},
      {"longitude beyond the antimeridian", "0", "-180.5", std::nullopt},
      {"two marks", "20.6.2", "-87", std::nullopt},
      {"both marks", "1,000.5", "-87", std::nullopt},
      {"exponent", "2e1", "-87", std::nullopt},
      {"infinity", "inf", "-87", std::nullopt},
      {"not a number", "nan", "nan", std::nullopt},
      {"degrees sign", "20.6°", "-87", std::nullopt},
      {"a sign alone", "-", "-87", std::nullopt},
      {"a mark alone", ".", "-87", std::nullopt},
      {"blank inside", "20. 6", "-87", std::nullopt},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<GeoPoint> p = ReadPosition(c.latitude, c.longitude);
    // Stops here on a mismatch, so that c.expected is known to hold a value whenever p does in the
    // block below.
    ASSERT_EQ(p.has_value(), c.expected.has_value());
    if (p) {
      EXPECT_DOUBLE_EQ(p->latitude, c.expected->latitude);
      EXPECT_DOUBLE_EQ(p->longitude, c.expected->longitude);
    }
  }
}

}  // namespace
}  // namespace core
