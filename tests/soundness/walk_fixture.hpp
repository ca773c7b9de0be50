#pragma once
// The services with a marker in every place a request can write: the data store, the lists a
// screen hands in, the stored sign-in and the preferences. Image() writes all of it down by
// identity, so a request that changed anything at all shows.

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/stored_signin.hpp"
#include "engine/widgets/text.hpp"
#include "platform/log.hpp"
#include "tests/soundness/services_fixture.hpp"

namespace soundness_test {

inline constexpr const char* kCity = "PLAYA DEL CARMEN";
inline constexpr const char* kPassword = "ocho-letras";

// Real records of the development backend's demo data.
struct DemoIds {
  int user = -1;  // an anonymous visitor
  std::string mail;
  std::string plain_category, parent_category, subcategory, place, tourist_category;
  int bookable_place = -1;
};

class WalkTest : public ServicesTest {
 public:
  WalkTest();

  // Markers everywhere, flags down, a clean log; the backend's faults cleared.
  void Reset();
  // Everything a request may write, except the tourist-information arrival flag.
  std::string Image() const;

  backend::ScreenCall<> Call() {
    return {&screen, [this] { ++screen.calls; }};
  }
  std::string FreshMail() { return "walk-" + std::to_string(++mails_) + "-" + ids.mail; }
  bool Holds(const std::string& text) const { return phone.log.Contains(text); }
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> found;
    for (const platform::LogLine& line : phone.log.lines())
      if (line.level == platform::LogLevel::Error) found.push_back(line.text);
    return found;
  }
  std::vector<std::string> AlertTitlesSince(std::size_t n) const {
    std::vector<std::string> titles;
    for (std::size_t i = n; i < phone.alerts.shown().size(); ++i)
      titles.push_back(phone.alerts.shown()[i].title);
    return titles;
  }

  // The list no longer holds the marker that Reset() put there: a reply was read into it.
  template <class List>
  bool Refilled(const List& list) const {
    return list.size() != 1 || !markers_.contains(list[0].get());
  }
  template <class Record>
  bool Replaced(const std::shared_ptr<Record>& record) const {
    return !markers_.contains(record.get());
  }

  DemoIds ids;
  ScreenProbe& screen;
  core::LugarList lugares;  // a screen's list, held through the screen
  core::CategoriaRef categoria = std::make_shared<core::Categoria>();
  core::CategoriaRef tourist = std::make_shared<core::Categoria>();
  core::LugarRef favourite = std::make_shared<core::Lugar>();
  engine::SceneObject* dataCheck = nullptr;
  engine::Text* dataCheckText = nullptr;
  std::size_t alerts_before = 0;

 private:
  void FindDemoIds();
  template <class Record>
  std::shared_ptr<Record> Marker() {
    auto record = std::make_shared<Record>();
    markers_.insert(record.get());
    kept_.push_back(record);  // no later record takes a marker's address
    return record;
  }
  std::set<const void*> markers_;
  std::vector<std::shared_ptr<void>> kept_;
  static inline int mails_ = 0;  // one backend per process, so one count
};

}  // namespace soundness_test
