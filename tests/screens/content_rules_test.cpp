// The small rules of the place screens and cards: which texts count as set, the scheme put in
// front of web addresses, the business phone line, the chosen tourist-information category and
// the banner kind a draw opens.

#include <gtest/gtest.h>

#include <memory>

#include "screens/content/detail_screens.hpp"
#include "screens/content/information_controller.hpp"
#include "screens/content/link_rules.hpp"
#include "screens/content/publicidad.hpp"

namespace screens {
namespace {

// Absent, empty and "NONE" count as not set. The marker is matched with its exact case and nothing
// is trimmed, so "none" and a single blank are set.
TEST(IsSet, TheNotSetMarkersAreNot) {
  EXPECT_FALSE(IsSet(core::OptionalText(std::nullopt)));
  EXPECT_FALSE(IsSet(""));
  EXPECT_FALSE(IsSet("NONE"));
  EXPECT_TRUE(IsSet("none"));
  EXPECT_TRUE(IsSet(" "));
  EXPECT_TRUE(IsSet("998 555 0101"));
}

struct SchemeCase {
  const char* name;
  const char* address;
  const char* opened;
};

class SchemeTest : public testing::TestWithParam<SchemeCase> {};

TEST_P(SchemeTest, PutsASecureSchemeInFrontOnlyWhenThereIsNone) {
  EXPECT_EQ(WithSecureScheme(GetParam().address), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SchemeTest,
    testing::Values(SchemeCase{"NoScheme", "www.x.mx", "https://www.x.mx"},
                    SchemeCase{"Secure", "https://x.mx", "https://x.mx"},
                    SchemeCase{"Plain", "http://x.mx", "http://x.mx"},
                    SchemeCase{"UpperCase", "HTTP://X.MX", "HTTP://X.MX"},
                    SchemeCase{"MixedCase", "Https://x.mx/a", "Https://x.mx/a"},
                    // A scheme is only one at the start of the address.
                    SchemeCase{"SchemeInside", "x.mx/?next=https://y.mx",
                               "https://x.mx/?next=https://y.mx"},
                    SchemeCase{"OtherScheme", "ftp://x.mx", "https://ftp://x.mx"},
                    SchemeCase{"SchemeAlone", "http", "https://http"}),
    [](const auto& info) { return info.param.name; });

struct PhoneCase {
  const char* name;
  core::OptionalText first, second;
  core::OptionalText shown;  // absent: the line is hidden
};

class PhoneLineTest : public testing::TestWithParam<PhoneCase> {};

// The separator appears only between two set numbers: "998 1" with "NONE" gives "998 1", not "998
// 1 / ". With neither set the result is absent rather than empty, which is what hides the line.
TEST_P(PhoneLineTest, JoinsTheNumbersThatAreSet) {
  core::Lugar l;
  l.telefono1 = GetParam().first;
  l.telefono2 = GetParam().second;
  EXPECT_EQ(PhoneLine(l), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Phones, PhoneLineTest,
                         testing::Values(PhoneCase{"Both", "998 1", "998 2", "998 1 / 998 2"},
                                         PhoneCase{"SecondEmpty", "998 1", "", "998 1"},
                                         PhoneCase{"SecondNone", "998 1", "NONE", "998 1"},
                                         PhoneCase{"FirstNone", "NONE", "998 2", "998 2"},
                                         PhoneCase{"Neither", "NONE", std::nullopt, std::nullopt}),
                         [](const auto& info) { return info.param.name; });

// Makes a new record on each call, so two calls with the same id give equal ids but different
// references.
core::CategoriaRef Category(int id) {
  auto c = std::make_shared<core::Categoria>();
  c->id = id;
  return c;
}

TEST(ChosenCategory, TheVeryRecordThenTheFirstWithItsId) {
  const core::CategoriaRef a = Category(4), b = Category(7), b2 = Category(7);
  const core::CategoriaList list = {a, b, b2};
  // b stands before b2 with the same id 7, so a search by id alone would return b here.
  EXPECT_EQ(ChosenCategory(list, b2), b2) << "the very record comes first";
  EXPECT_EQ(ChosenCategory(list, Category(7)), b) << "a reloaded record by its id";
  EXPECT_EQ(ChosenCategory(list, Category(5)), nullptr);
  // The id -1 stands for no choice and must not match, even when the list has a record with that
  // id.
  EXPECT_EQ(ChosenCategory({Category(-1)}, Category(-1)), nullptr) << "no choice";
  EXPECT_EQ(ChosenCategory(list, nullptr), nullptr);
}

// Both comparisons are strict. With thresholds 0.2 and 0.5, a draw of 0.1 is full, 0.3 is quarter
// and 0.7 is strip, while 0.2 moves on to quarter and 0.5 to strip. A threshold of 0 can therefore
// never be met by a draw of 0.
TEST(BannerFor, ThresholdsAreCumulative) {
  EXPECT_EQ(BannerFor(0.1f, 0.2f, 0.5f), BannerKind::kFull);
  EXPECT_EQ(BannerFor(0.3f, 0.2f, 0.5f), BannerKind::kQuarter);
  EXPECT_EQ(BannerFor(0.7f, 0.2f, 0.5f), BannerKind::kStrip);
  EXPECT_EQ(BannerFor(0.2f, 0.2f, 0.5f), BannerKind::kQuarter) << "equal is not below";
  EXPECT_EQ(BannerFor(0.5f, 0.2f, 0.5f), BannerKind::kStrip);
  EXPECT_EQ(BannerFor(0.0f, 0.0f, 0.0f), BannerKind::kStrip);
  EXPECT_EQ(BannerFor(1.0f, 1.0f, 1.0f), BannerKind::kStrip);
}

}  // namespace
}  // namespace screens
