/*
 * Exercises the alerts and the video player by calling them directly and reading back their state.
 * Alerts stack up: the latest is current, and a press closes it before its callback runs, so a
 * callback may look at the alert below or show another. Both classes also keep a record, of alerts
 * shown and of player calls, which the tests compare with what they asked for.
 */
#include <gtest/gtest.h>

#include "platform/alert_dialog.hpp"
#include "platform/video_player.hpp"

namespace {

TEST(AlertDialogs, OkClosesTheTopmostThenCallsBack) {
  platform::AlertDialogs alerts;
  std::vector<std::string> calls;
  // With nothing showing there is no alert to close, and the press reports false.
  EXPECT_FALSE(alerts.PressOk());
  alerts.Show("Error", "El usuario o contraseña son incorrectos.",
              [&] { calls.push_back("first"); });
  alerts.Show("Password recovery", "We send an email to your mail to confirm the password change.",
              [&] {
                calls.push_back("second");
                EXPECT_EQ(alerts.current().title, "Error");  // already closed when it runs
              });
  EXPECT_EQ(alerts.current().title, "Password recovery");
  EXPECT_TRUE(alerts.PressOk());
  EXPECT_TRUE(alerts.is_showing());
  EXPECT_TRUE(alerts.PressOk());
  EXPECT_FALSE(alerts.is_showing());
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  // The record keeps closed alerts in the order they were shown: "Error" comes first here although
  // it closed last.
  ASSERT_EQ(alerts.shown().size(), 2u);
  EXPECT_EQ(alerts.shown()[0].text, "El usuario o contraseña son incorrectos.");
}

TEST(AlertDialogs, CallbackMayShowAnotherAlert) {
  platform::AlertDialogs alerts;
  alerts.Show("Error", "Datos incorrectos.", [&] { alerts.Show("Error", "again"); });
  alerts.Show("Plain", "no callback");
  // The first press closes "Plain"; the second closes "Error", whose callback shows the third
  // alert.
  EXPECT_TRUE(alerts.PressOk());
  EXPECT_TRUE(alerts.PressOk());
  ASSERT_TRUE(alerts.is_showing());
  EXPECT_EQ(alerts.current().text, "again");
  EXPECT_EQ(alerts.shown().size(), 3u);
}

// The second button closes its alert, then runs its action; an alert without one has none to
// press, and OK on one that has it runs no action.
TEST(AlertDialogs, ASecondButtonClosesItsAlertThenActs) {
  platform::AlertDialogs alerts;
  int copied = 0;
  alerts.Show("Plain", "OK only");
  EXPECT_FALSE(alerts.PressAction());
  alerts.ShowWithAction("Call", "The number is 911.", "Copy number", [&] {
    ++copied;
    EXPECT_EQ(alerts.current().title, "Plain");  // already closed when it runs
  });
  EXPECT_EQ(alerts.current().action, "Copy number");
  EXPECT_TRUE(alerts.PressAction());
  EXPECT_EQ(copied, 1);
  alerts.ShowWithAction("Call", "The number is 911.", "Copy number", [&] { ++copied; });
  EXPECT_TRUE(alerts.PressOk());
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(alerts.current().title, "Plain");
}

TEST(VideoPlayer, RecordsEveryCallWithTheAddressOfTheMoment) {
  platform::VideoPlayer player;
  player.SetUrl("https://cdn.example/v.mp4");
  player.Play();
  EXPECT_TRUE(player.is_showing_video());
  player.Pause();
  EXPECT_FALSE(player.is_playing());
  player.SetUrl(std::nullopt);  // a carousel without a video
  player.Play();
  EXPECT_TRUE(player.is_playing());
  EXPECT_FALSE(player.is_showing_video());
  using platform::VideoCall;
  // SetUrl is recorded with the address it sets, and a Play without a video is recorded with none.
  const std::vector<std::pair<VideoCall, std::optional<std::string>>> expected = {
      {VideoCall::SetUrl, "https://cdn.example/v.mp4"},
      {VideoCall::Play, "https://cdn.example/v.mp4"},
      {VideoCall::Pause, "https://cdn.example/v.mp4"},
      {VideoCall::SetUrl, std::nullopt},
      {VideoCall::Play, std::nullopt}};
  // The loop indexes both lists by the expected length, so a mismatch must end the test first.
  ASSERT_EQ(player.events().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(player.events()[i].call, expected[i].first) << i;
    EXPECT_EQ(player.events()[i].url, expected[i].second) << i;
  }
}

TEST(VideoPlayer, NewAddressStopsPlayback) {
  platform::VideoPlayer player;
  player.SetUrl("a.mp4");
  player.Play();
  player.SetUrl("b.mp4");
  // Pause was not called; setting the address is what stopped playback.
  EXPECT_FALSE(player.is_playing());
}

}  // namespace
