/*
 * Holds the settings table and its reader to their rules. One test walks the table itself, so a
 * new row is checked as soon as it is added. The others call ReadAppSettings with a list of key
 * and value pairs: an empty list for the defaults, a list of overrides, and then one bad pair at a
 * time. Each call starts afresh, and the result carries either settings or an error text, so the
 * tests check for settings before they look inside.
 */
#include "core/app_settings.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace core {
namespace {

TEST(AppSettingsTable, KeysAreUniqueSnakeCaseWithDefaultsAndDescriptions) {
  std::set<std::string_view> seen;
  // Unset, these follow the backend or add nothing (no Facebook app: no Facebook sign-in).
  const std::set<std::string_view> may_be_unset = {"map_tiles_url", "map_tiles_attribution",
                                                   "tls_ca_file", "facebook_app_id",
                                                   "facebook_client_token"};
  for (const SettingSpec& s : AppSettingsTable()) {
    SCOPED_TRACE(std::string(s.key));
    EXPECT_TRUE(seen.insert(s.key).second) << "duplicate key";
    // The comparison works both ways: a key in may_be_unset that gains a default fails here, just
    // as a key outside it that loses its own does.
    EXPECT_EQ(s.default_value.empty(), may_be_unset.count(s.key) == 1);
    EXPECT_FALSE(s.description.empty());
    // A capital, a dash or a space gives its own position instead of npos and so fails.
    EXPECT_EQ(s.key.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"),
              std::string_view::npos);
    // The lookup must agree with the row even where the default is empty: that gives an empty
    // string, while nullopt is kept for keys the table does not have.
    EXPECT_EQ(DefaultSetting(s.key), s.default_value);
  }
  EXPECT_EQ(DefaultSetting("no_such_key"), std::nullopt);
}

TEST(AppSettings, DefaultsGiveTheFixedValues) {
  const AppSettingsResult r = ReadAppSettings({});
  ASSERT_TRUE(r.settings) << r.error;
  const AppSettings& s = *r.settings;
  EXPECT_FALSE(s.use_dev_backend);
  EXPECT_FALSE(s.facebook_auto_login);
  EXPECT_TRUE(s.backend_base_url.ends_with("api/auth/"));
  // For the addresses only the fixed parts are checked, so a host or port can change without
  // touching this test.
  EXPECT_TRUE(s.dev_base_url.starts_with("http://127.0.0.1:"));
  EXPECT_TRUE(s.dev_base_url.ends_with("/"));
  // The development server starts with the same geocoding key, so the two defaults have to change
  // together.
  EXPECT_EQ(s.geocoding_api_key, "paseo-dev-key");
  EXPECT_TRUE(s.legal_terms_url.ends_with("/terminos.html"));
  EXPECT_TRUE(s.legal_privacy_url.ends_with("/aviso.html"));
  EXPECT_TRUE(s.maps_search_url.ends_with("/maps"));
  EXPECT_GT(s.fixed_timestep, 0);
  EXPECT_FALSE(s.app_version.empty());
  EXPECT_EQ(s.picture_cache_max_mb, 200u);
  EXPECT_TRUE(s.facebook_app_id.empty());  // no Facebook sign-in until one is configured
  EXPECT_TRUE(s.facebook_graph_url.starts_with("https://"));
}

TEST(AppSettings, GivenValuesOverrideDefaults) {
  const AppSettingsResult r = ReadAppSettings({
      {"use_dev_backend", "true"},
      {"dev_base_url", "http://127.0.0.1:4321/api/auth/"},
      {"geocoding_url", "http://127.0.0.1:4321"},
      {"legal_instagram_url", "https://instagram.test/x"},
      {"fixed_timestep", "0.5"},
      {"app_version", "2.3"},
      {"map_tiles_url", "https://tiles.example/{z}/{x}/{y}.png?style=plain"},
      {"picture_cache_max_mb", "16"},
  });
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_TRUE(r.settings->use_dev_backend);
  EXPECT_EQ(r.settings->dev_base_url, "http://127.0.0.1:4321/api/auth/");
  EXPECT_EQ(r.settings->geocoding_url, "http://127.0.0.1:4321");
  EXPECT_EQ(r.settings->legal_instagram_url, "https://instagram.test/x");
  // 0.5 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(r.settings->fixed_timestep, 0.5);
  EXPECT_EQ(r.settings->app_version, "2.3");
  EXPECT_EQ(r.settings->map_tiles_url, "https://tiles.example/{z}/{x}/{y}.png?style=plain");
  EXPECT_EQ(r.settings->picture_cache_max_mb, 16u);
  EXPECT_EQ(r.settings->geocoding_api_key, "paseo-dev-key");  // not given: the default
}

struct BadCase {
  const char* name;
  const char* key;
  const char* value;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside BadCase.
void PrintTo(const BadCase& c, std::ostream* os) {
  *os << c.name;
}

class AppSettingsBad : public testing::TestWithParam<BadCase> {};

TEST_P(AppSettingsBad, IsAnErrorNamingTheKey) {
  const BadCase& c = GetParam();
  // Only the one pair is given and the rest keep their defaults, which the test above shows to be
  // valid, so a refusal can only come from this pair.
  const AppSettingsResult r = ReadAppSettings({{c.key, c.value}});
  EXPECT_FALSE(r.settings);
  EXPECT_NE(r.error.find(c.key), std::string::npos) << r.error;
}

// Several values begin with a good number, such as "0.02s" and "200MB", so the reader has to use
// up the whole text. The twenty digits of cache_huge exceed the largest 64-bit value,
// 18446744073709551615, and must be refused rather than wrapped. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, AppSettingsBad,
    testing::Values(BadCase{"unknown_key", "backend_url", "https://x/"},
                    BadCase{"flag_word", "use_dev_backend", "yes"},
                    BadCase{"flag_case", "facebook_auto_login", "True"},
                    BadCase{"flag_empty", "use_dev_backend", ""},
                    BadCase{"base_without_slash", "backend_base_url", "https://x/api/auth"},
                    BadCase{"dev_base_empty", "dev_base_url", ""},
                    BadCase{"step_zero", "fixed_timestep", "0"},
                    BadCase{"step_negative", "fixed_timestep", "-0.02"},
                    BadCase{"step_trailing", "fixed_timestep", "0.02s"},
                    BadCase{"step_not_finite", "fixed_timestep", "inf"},
                    BadCase{"tiles_without_y", "map_tiles_url",
                            "https://tiles.example/{z}/{x}.png"},
                    BadCase{"graph_not_web", "facebook_graph_url", "graph.example"},
                    BadCase{"graph_empty", "facebook_graph_url", ""},
                    BadCase{"cache_zero", "picture_cache_max_mb", "0"},
                    BadCase{"cache_negative", "picture_cache_max_mb", "-5"},
                    BadCase{"cache_unit", "picture_cache_max_mb", "200MB"},
                    BadCase{"cache_huge", "picture_cache_max_mb", "99999999999999999999"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace core
