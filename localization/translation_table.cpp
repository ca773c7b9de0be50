/*
 * Holds the interface texts as English and Spanish pairs in a constant array and lends them out as
 * a read-only span. The pairs are fixed at compile time, so a caller depends on no set-up call and
 * has no failure to handle. No lookup happens here: the array's order is simply the order in which
 * a caller walks the pairs.
 */
#include "localization/translation_table.hpp"

#include <array>

namespace localization {
namespace {

// The length is written by hand and must follow the entries: a 56th pair without raising it fails
// to compile, while removing a pair without lowering it leaves a last one with both texts empty.
// The English side distinguishes every character, so "Mail" and "Mail*" are separate pairs. Where
// a text is split over two literals they are joined as they stand, so the space before the first
// closing quote is part of the text.
constexpr std::array<Translation, 55> kTable{{
    {"Name*", "Nombre*"},
    {"Lastname*", "Apellido*"},
    {"Mail*", "Correo*"},
    {"Phone*", "Teléfono*"},
    {"Password* (8 characters at least)", "Contraseña* (Al menos 8 caracteres)"},
    {"Repeat Password*", "Repite Contraseña*"},
    {"SIGN IN", "LOGEARSE"},
    {"Mail", "Correo"},
    {"Password", "Contraseña"},
    {"LIVE THE EXPERIENCE!", "¡VIVE LA EXPERIENCIA!"},
    {"Create Account", "Crear cuenta"},
    {"Forgot your password?", "¿Olvidaste tu contraseña?"},
    {"MENU", "MENÚ"},
    {"RESERVATION", "RESERVACIÓN"},
    {"WE HELP YOU TO GET THERE!", "¡TE AYUDAMOS A LLEGAR AHÍ!"},
    {"OUR TOURS", "NUESTROS TOURS"},
    {"WEBSITE", "SITIO WEB"},
    {"CALL", "LLAMAR"},
    {"Add to Favorites", "Agregar a Favoritos"},
    {"SEND!", "¡ENVIAR!"},
    {"Advertise with us", "Anúnciate con nosotros"},
    {"Terms and Condition", "Términos y condiciones"},
    {"Notice of privacy", "Aviso de privacidad"},
    {"TOURIST INFO", "INFORMACIÓN TURÍSTICA"},
    {"CALL US", "LLÁMANOS"},
    {"VISIT WEBSITE", "VISITAR PÁGINA WEB"},
    {"MY FAVORITES", "MIS FAVORITOS"},
    {"MAPS", "MAPAS"},
    {"PROMOS", "PROMOCIONES"},
    {"What are you looking for?", "¿Qué es lo que estás buscando?"},
    {"There are no items to display", "No se encontraron lugares"},
    {"WELCOME", "BIENVENIDO"},
    {"Logout", "Cerrar sesión"},
    {"ENTER HERE", "ENTRAR"},
    {"RECOMMENDATIONS", "RECOMENDACIONES"},
    {"Password (eight characters)", "Contraseña (ocho caracteres)"},
    {"CONFIRM", "CONFIRMAR"},
    {"Confirm password", "Confirmar contraseña"},
    {"Age:", "Edad:"},
    {"Where are you from?:", "¿De dónde nos visitas?:"},
    {"Gender:", "Género:"},
    {"Female", "Femenino"},
    {"Male", "Masculino"},
    {"I prefer not to say", "Prefiero no contestar"},
    {"Continue without registration", "Continuar sin registrarse"},
    {"People", "Personas"},
    // The registration's message line as authored, shown until the backend sends its own.
    {"Verify that the data is correct.", "Verifica que los datos sean correctos."},
    // Start-up notices about the settings file and the data directory.
    {"Settings ignored", "Ajustes ignorados"},
    {"The app started without these lines of its settings file:",
     "La aplicación inició sin estas líneas de su archivo de ajustes:"},
    {"Pictures will not be kept", "No se guardarán las imágenes"},
    {"Pictures, maps and offline pages are kept until the app is closed, but cannot be saved in",
     "Las imágenes, los mapas y las páginas sin conexión se conservan hasta que se cierre la "
     "aplicación, pero no se pueden guardar en"},
    {"Sign in again", "Inicia sesión de nuevo"},
    {"The saved sign-in could not be read.", "No se pudo leer la sesión guardada."},
    {"Nothing will be saved", "No se guardará nada"},
    {"The app works until it is closed, but cannot save in",
     "La aplicación funciona hasta que se cierre, pero no puede guardar en"},
}};

}  // namespace

// The span owns nothing. It points into the array, which lives as long as the program, so it stays
// valid wherever it is kept.
std::span<const Translation> TranslationTable() {
  return kTable;
}

}  // namespace localization
