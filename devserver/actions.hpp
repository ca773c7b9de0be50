#pragma once

#include "devserver/protocol.hpp"

// One handler per action; each returns the reply body. They run on the server's request
// threads, each holding the database lock while it uses the database.
namespace devserver {

// Accounts.
std::string VersionTest(ActionContext& ctx, const ActionRequest& req);
std::string Login(ActionContext& ctx, const ActionRequest& req);
std::string NewLogin(ActionContext& ctx, const ActionRequest& req);
std::string LoginFacebook(ActionContext& ctx, const ActionRequest& req);
std::string Register(ActionContext& ctx, const ActionRequest& req);
std::string RecoverPassword(ActionContext& ctx, const ActionRequest& req);

// Destinations and catalogue.
std::string GetStates(ActionContext& ctx, const ActionRequest& req);
std::string GetCategories(ActionContext& ctx, const ActionRequest& req);
std::string GetSubcategories(ActionContext& ctx, const ActionRequest& req);
std::string GetPlacesByCategory(ActionContext& ctx, const ActionRequest& req);
std::string GetPlacesBySubcategory(ActionContext& ctx, const ActionRequest& req);
std::string GetRecommended(ActionContext& ctx, const ActionRequest& req);
std::string QueryPlace(ActionContext& ctx, const ActionRequest& req);
std::string GetPlace(ActionContext& ctx, const ActionRequest& req);
std::string GetFavoritos(ActionContext& ctx, const ActionRequest& req);
std::string AddFavoritos(ActionContext& ctx, const ActionRequest& req);

// Content.
std::string GetCarrusel(ActionContext& ctx, const ActionRequest& req);
std::string GetPublicidad(ActionContext& ctx, const ActionRequest& req);
std::string GetPromos(ActionContext& ctx, const ActionRequest& req);
std::string GetCategoriesInfoTourist(ActionContext& ctx, const ActionRequest& req);
std::string GetPlacesByCategoryInfoTourist(ActionContext& ctx, const ActionRequest& req);

// Reservations and maps.
std::string SendReservation(ActionContext& ctx, const ActionRequest& req);
std::string GetMaps(ActionContext& ctx, const ActionRequest& req);

}  // namespace devserver
