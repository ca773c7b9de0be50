#pragma once
// The backend client. Every request is an operation that starts a task on this component and
// returns at once (see backend/request_frame.hpp for how one is written); the tasks run on the
// client, so they outlive the screen that asked.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "backend/catalogue_requests.hpp"
#include "backend/offline_replies.hpp"
#include "backend/request_frame.hpp"
#include "backend/screen_call.hpp"
#include "backend/stored_signin.hpp"
#include "core/catalogue_records.hpp"
#include "core/content_records.hpp"
#include "core/picture.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/scene.hpp"
#include "engine/task.hpp"
#include "platform/bounded_file_cache.hpp"

namespace core {
struct Platform;
struct Reservacion;
}  // namespace core
namespace engine {
class RawImage;
class Texture;
}  // namespace engine

namespace backend {

class RequestSystem : public engine::Component {
 public:
  // Entry N of RequestActionsName is the action name of the member with value N.
  enum class RequestActions : std::int32_t {
    LOGIN,
    REGISTER,
    GETCATEGORIES,
    GETSUBCATEGORIES,
    GETPLACESBYCATEGORY,
    GETPLACESBYSUBCATEGORY,
    GETSTATES,
    GETCARROUSEL,
    GETPUBLICIDAD,
    ADDFAVORITOS,
    GETFAVORITOS,
    SENDRESERVATION,
    GETPROMOS,
    QUERYPLACE,
    GETCATEGORIESINFOTOURIST,
    GETPLACESBYCATEGORYINFOTOURIST,
    LOGINFB,
    GETMAPS,
    GETPLACE,
  };
  static constexpr std::size_t kActionCount = 19;

  std::string baseURL;  // request address = baseURL + action name
  bool isLocalTest = false;
  std::string localURL;  // replaces baseURL when isLocalTest
  // False from the moment a request passes its connectivity check until it has handled its
  // reply. Shared by all requests; nothing decides on it.
  bool statusComplete = true;
  engine::Ref<engine::SceneObject> canvas;      // the busy overlay, shown while query > 0
  float timer = 0;                              // fixed-rate seconds since the client was created
  std::map<std::string, core::Picture> images;  // pictures in memory by cache key
  // The picture cache's files within the picture_cache_max_mb budget; made at the client's
  // creation when the platform has a data directory, which starts its upkeep off the frame.
  std::unique_ptr<platform::BoundedFileCache> picture_files;
  std::int32_t query = 0;  // tourist-information place requests in flight
  std::string longitud;
  std::string latitud;
  std::string city = "NO ONE";
  const std::array<std::string, kActionCount> RequestActionsName = ActionNames();

  // Set when the app is put together, before the client's creation step. The client polls its
  // HTTP exchanges once per frame.
  core::Platform* platform = nullptr;

  // Kept replies and the requests to ask again (backend/offline_replies.hpp).
  OfflineReplies offline;
  // Sends again the requests of `view` that failed with nothing kept (a retry button), of the
  // action `action` or, when it is empty, of any, and of the part `part` of the screen when it is
  // given (FillingField), with the destination shown now.
  void RetryFailed(std::string_view view, std::string_view action = {}, std::string_view part = {});

  // The connectivity guard of every request but the version check: false during the client's
  // first second (silently) and when the device has no network (with a log line).
  bool hasInternet();
  // The guard refuses because the device has no network, not because of the first second: the
  // only refusal a kept reply or a kept sign-in may answer.
  bool RefusedForNoNetwork() const;

  // Starts a request on the frame; see request_frame.hpp.
  void Send(Request request);

  // The first request of every run: clears the preferences when the app's version changed.
  void VersionTest();

  // Account requests (backend/account_requests.cpp). A successful sign-in of any kind sets
  // the store's user.id, records the kind in signInKind and sends "LoginSuccess"; mail and
  // Facebook sign-ins are also remembered in protected storage. `dataCheck` is the
  // registration screen's message line.
  void Login(std::string username, std::string password);
  void NewLogin(std::string age, std::string location, std::string gender);
  void LoginFacebook(std::string fbid);
  // `done` is called once the registration has ended, whatever the way (also when it was not
  // sent at all).
  void Register(std::string username, std::string password, std::string name, std::string lastname,
                std::string phone, engine::Ref<engine::SceneObject> dataCheck,
                ScreenCall<> done = {});
  void RecoverPassword(std::string username, std::string password);
  // The kind of the sign-in that last succeeded in this run.
  SignInKind signInKind = SignInKind::NONE;
  // A sign-in (Login, NewLogin, LoginFacebook) was sent and has not ended yet.
  bool SignInPending() const { return sign_ins_->in_flight > 0; }
  // The stored sign-in, used again at the login screen's first frame (backend/stored_signin.cpp):
  // LOGIN for a mail sign-in, LOGINFB for a Facebook one while the SDK holds a session (without
  // one the visitor uses the Facebook button). False when nothing was started. A stored mail
  // sign-in the backend refuses (its account is gone, say) is told once and forgotten, and the
  // visitor goes on as a guest: the next start does not try it again.
  bool SignInAgain();
  // Forgets the stored sign-in and the Facebook session, and puts the store's user and
  // LugaresFavoritos back to their initial values.
  void SignOut();

  // Destinations (backend/location_requests.cpp): the destination list into allEstados, the
  // detection of the current one into ciudadActual, and the selected one's name as the
  // backend knows it.
  void GetStates();
  void GetActualLocation();
  std::string getCurrentState();

  // Picture loaders (backend/picture_loaders.hpp): tasks for the caller to start on its own
  // component. setImage keeps pictures in memory and on disk, tinting the widget black until
  // one is set; setMap also sizes the widget for the map detail; setImage2 never tints, and with a
  // data directory keeps its pictures as setImage does (else it only downloads).
  engine::Task setImage(std::string url, engine::Ref<engine::RawImage> rawImg);
  engine::Task setMap(std::string url, engine::Ref<engine::RawImage> rawImg);
  engine::Task setImage2(std::string url, engine::Ref<engine::RawImage> rawImg);
  // Writes `texture` to a new cache file and points the preference `url_name` at it.
  void SaveImg(const engine::Texture& texture, std::string url_name);
  // The picture in the file, or none when it is missing or not a picture.
  core::Picture LoadImg(std::string filePath);

  // Appends "CITY" (getCurrentState()) and "CITYID" (the selected destination's id in decimal),
  // the fields of every destination-scoped request (backend/content_requests.cpp).
  void AddDestinationFields(std::vector<platform::FormField>& fields);
  // The "CITY" and "CITYID" of `fields`, if it has them, set to the destination shown now.
  void RefreshDestinationFields(std::vector<platform::FormField>& fields);
  // Content requests (backend/content_requests.cpp). The carousel replaces currentCarrusel and
  // records in currentCarruselPlaceId which place it was asked for; the banner replaces
  // currentPublicidad; promotions refill the store's promos and hand them to the screen;
  // tourist-information categories refill infoTouristCategorias and ask for each one's
  // entries, which refill `lugares` (held through its owner) and redraw `dcc` after any reply.
  void GetCarrusel(std::string place_id);
  void GetPublicidad(int publiType);
  void GetPromos(ScreenCall<core::PromoList&> PC);
  void GetCategoriesInfoTourist(ScreenCall<> icc);
  void GetPlacesByCategoryInfoTourist(std::string categoryID, HeldList<core::LugarList> lugares,
                                      ScreenCall<> dcc);
  // Sends the store's reservacion (backend/reservation_request.cpp); an alert tells the visitor
  // whether it was taken, was not sent, or may have been booked with no answer to say so. While
  // such an answer is missing for the same form (backend/reservation_request.hpp), it is sent
  // again only with `second_booking`; without it the visitor is asked to confirm, nothing is
  // sent and the result is false. `answered`, if given, is called once a sent request has ended,
  // whatever its outcome.
  bool SendReservation(ScreenCall<> answered = {}, bool second_booking = false);
  // An earlier sending of this form in this run got no answer, so it may be booked already.
  bool ReservationMayBeBooked(const core::Reservacion& reservacion) const;
  // Refills the store's mapas and rebuilds the list screen (backend/maps_request.cpp).
  void GetMaps(ScreenCall<> MLC);
  // Catalogue requests (backend/catalogue_requests.cpp). Categories refill the store's
  // categorias; the others refill the list handed in and call its screen back. A favourite
  // toggle marks or clears the place in LugaresFavoritos at once and undoes that, with an
  // alert, when the backend does not take it; when no usable reply says whether it did, the
  // favourites are asked again and the mark follows them. It returns the new mark.
  void GetCategories(bool reloadToMain);
  void GetSubcategories(std::string categoryID, HeldList<core::SubcategoriaList> subcategorias);
  void GetPlacesByCategory(std::string categoryID, HeldList<core::LugarList> lugares,
                           ScreenCall<> DCC);
  void GetPlacesBySubcategory(std::string subcategoryID, HeldList<core::LugarList> lugares,
                              ScreenCall<> DTC);
  void GetRecommended(std::string categoryID, HeldList<core::LugarList> lugares, ScreenCall<> PSF);
  void QueryPlace(std::string query, HeldList<core::LugarList> lugares, ScreenCall<> QP);
  void GetPlace(std::string placeID);
  void GetFavoritos(std::string category_id, HeldList<core::LugarList> lugares, ScreenCall<> MC);
  void AddFavoritos(std::string place_id, bool actual_status);
  bool ToggleFavorito(core::LugarRef lugar, bool isFavorito, ScreenCall<bool> showMark);

  const std::string& ActionName(RequestActions action) const {
    return RequestActionsName[static_cast<std::size_t>(action)];
  }
  static std::array<std::string, kActionCount> ActionNames();
  // Until the clock's first second has passed, the fixed step that ends it.
  double NextDueTime() const override;

  // The addresses come from the settings at creation, not from the layout.
  PASEO_COMPONENT(RequestSystem, PASEO_FIELD(canvas))

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  // LOGIN; `stored`: with the stored sign-in, forgotten when refused.
  void SendLogin(std::string username, std::string password, bool stored);
  // The stored sign-in was refused: it is cleared and the visitor signs in anonymously.
  void ForgetRefusedSignIn();
  bool was_reachable_ = true;
  // A remembered request as it is sent again: with the destination shown now, and holding its
  // navigation event while the screen its kept reply moved to is still shown.
  Request AskedAgain(AskAgain again);

  // The sign-ins sent in this run, and how many are on their way. Shared with their requests,
  // which may end after the client.
  struct SignIns {
    std::uint64_t sent = 0;
    int in_flight = 0;
  };
  std::shared_ptr<SignIns> sign_ins_ = std::make_shared<SignIns>();
  // The reservation forms sent in this run whose outcome no reply told.
  std::set<std::string> unanswered_reservations_;
  // Sends a sign-in whose outcome counts only while no later sign-in was sent since.
  void SendSignIn(Request r);
};

}  // namespace backend
