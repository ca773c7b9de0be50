/*
 * Names the navigation events as compile-time constants and gathers them in one array, so that the
 * whole set can be walked. Screens pass a constant to SendEvent, which hands its text on
 * unchanged. The text is thus a contract with the navigation graph, and a name changed here must
 * be changed there too.
 */
#pragma once
// Every navigation event name the code sends. The graph in assets/navigation.json must handle
// each of them; the tab bar's and the subcategory slider's names are layout data instead.

#include <array>
#include <string_view>

namespace screens::event {

// `inline` lets every source that includes the header share one object, and a view of a literal
// stays valid for the whole run.
inline constexpr std::string_view kLoginSuccess = "LoginSuccess";
inline constexpr std::string_view kRegisterSuccess = "RegisterSuccess";
inline constexpr std::string_view kRegister = "Register";
inline constexpr std::string_view kRecoverPassword = "RecoverPassword";
inline constexpr std::string_view kGoToLogin = "GoToLogin";
inline constexpr std::string_view kGoToMaps = "GoToMaps";
inline constexpr std::string_view kGoToMenuPrincipal = "GoToMenuPrincipal";
inline constexpr std::string_view kGoToLegales = "GoToLegales";
inline constexpr std::string_view kSelectCategory = "SelectCategory";
inline constexpr std::string_view kSelectCategoryWithoutSubcategory =
    "SelectCategoryWithoutSubcategory";
inline constexpr std::string_view kSelectBusiness = "SelectBusiness";
inline constexpr std::string_view kGoToDetallesTour = "GoToDetallesTour";
inline constexpr std::string_view kGoToDetallesBasic = "GoToDetallesBasic";
inline constexpr std::string_view kOpenMenu = "OpenMenu";
inline constexpr std::string_view kMakeReservation = "MakeReservation";
inline constexpr std::string_view kGoToDetailedMap = "GoToDetailedMap";
// The three results DetailBackEvent chooses from, tested in this order; kBack is not among them.
inline constexpr std::string_view kBackToHome = "BackToHome";
inline constexpr std::string_view kBackToSubcategory = "BackToSubcategory";
inline constexpr std::string_view kBackToQuery = "BackToQuery";
inline constexpr std::string_view kBack = "Back";

// Filled by hand: a constant added above joins the array only when it is listed here as well. The
// size follows from the list, now 20.
inline constexpr std::array kAll = {kLoginSuccess,      kRegisterSuccess,
                                    kRegister,          kRecoverPassword,
                                    kGoToLogin,         kGoToMaps,
                                    kGoToMenuPrincipal, kGoToLegales,
                                    kSelectCategory,    kSelectCategoryWithoutSubcategory,
                                    kSelectBusiness,    kGoToDetallesTour,
                                    kGoToDetallesBasic, kOpenMenu,
                                    kMakeReservation,   kGoToDetailedMap,
                                    kBackToHome,        kBackToSubcategory,
                                    kBackToQuery,       kBack};

}  // namespace screens::event
