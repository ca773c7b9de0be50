/*
 * Supplies the Spanish and English wording for demo rows, as pairs that are chosen together so
 * that both languages of a row say the same thing. Each list is a static array inside its
 * function, so the returned span stays valid for the whole run and callers may keep references
 * into it. Some phrases hold placeholders such as {name} and {dest}; those have to go through Fill
 * before they are stored, while the others can be used as they stand.
 */
#include "devserver/demo_texts.hpp"

// The phrases that the demo places, promotions and maps are written with.
namespace devserver::demo {

// Each phrase has {name} and {dest} in both languages, so one pair of Fill calls per language
// completes it. A phrase with any other placeholder would keep its braces in the stored text.
std::span<const Bilingual> Descriptions() {
  static const Bilingual k[] = {
      {"{name} es un imperdible de {dest}: servicio cálido, precios justos y mucho sabor "
       "caribeño. ¡Pregunta por las promociones del día!",
       "{name} is a must in {dest}: warm service, fair prices and plenty of Caribbean flavour. "
       "Ask about today's specials!"},
      {"En {name} te esperan vistas increíbles, atención en español e inglés y el ambiente "
       "relajado de {dest}.",
       "At {name} you'll find amazing views, service in Spanish and English and the laid-back "
       "feel of {dest}."},
      {"{name} combina tradición maya y comodidad moderna; ideal para familias, parejas y "
       "viajeros que buscan algo auténtico en {dest}.",
       "{name} blends Mayan tradition with modern comfort; ideal for families, couples and "
       "travellers looking for something authentic in {dest}."},
      {"Desde hace más de veinte años, {name} recibe a los visitantes de {dest} con una sonrisa "
       "y un café de olla.",
       "For more than twenty years {name} has welcomed visitors to {dest} with a smile and a "
       "cup of café de olla."},
  };
  return k;
}

// Hours in the forms places write them: day names and abbreviations with and without accents,
// ranges and lists, 24-hour and am/pm times, several ranges a day, closed days, and one that
// says no hours at all.
std::span<const Bilingual> Hours() {
  // The two languages may write the same times differently: 13:00 a 23:30 stands beside
  // 1pm-11:30pm. "Miercoles a lunes" runs over the end of the week, covering six days and leaving
  // out Tuesday, and its times have no minutes.
  static const Bilingual k[] = {
      {"Lunes a domingo de 8:00 a 22:00", "Monday to Sunday 8:00 to 22:00"},
      {"Abierto las 24 horas", "Open 24 hours"},
      {"Martes a sábado de 13:00 a 23:30; domingo de 13:00 a 18:00. Cerrado los lunes",
       "Tuesday to Saturday 1pm-11:30pm; Sunday 1pm-6pm. Closed on Mondays"},
      {"Lunes a viernes de 9:00 a 19:00", "Monday to Friday 9:00 to 19:00"},
      {"Todos los días de 7:00 a 17:00", "Every day 7am-5pm"},
      {"Lun-Dom 9:00-22:00", "Mon-Sun 9:00-22:00"},
      {"Lun, Mié y Vie 10:00-18:00", "Mon, Wed and Fri 10am-6pm"},
      {"Lun-Vie 9:00-14:00 y 17:00-21:00, Sab 10:00-14:00",
       "Mon-Fri 9am-2pm and 5pm-9pm, Sat 10am-2pm"},
      {"Miercoles a lunes de 12 a 22, cerrado los martes",
       "Wednesday to Monday 12pm-10pm, closed on Tuesdays"},
      {"Horario de temporada", "Seasonal hours"},
  };
  return k;
}

// Nights that run past midnight.
std::span<const Bilingual> NightHours() {
  // A closing time earlier than the opening one belongs to the next day: 22:00 to 4:00 is six
  // hours, and the Sunday night ends on Monday. In the third entry Saturday's hours run until 3
  // a.m. on Sunday, a day listed as closed. The last entry ends exactly at midnight, written 24:00
  // in Spanish and 12am in English.
  static const Bilingual k[] = {
      {"Jueves a domingo de 22:00 a 4:00", "Thursday to Sunday 22:00 to 4:00"},
      {"Todos los días de 18:00 a 2:00", "Every day 6pm-2am"},
      {"Martes a sábado de 8 p. m. a 3 a. m.; domingo y lunes cerrado",
       "Tue-Sat 8pm-3am; closed Sun and Mon"},
      {"Vie y Sáb 21:00-24:00", "Fri & Sat 9pm-12am"},
  };
  return k;
}

std::span<const Bilingual> DressCodes() {
  static const Bilingual k[] = {
      {"Casual", "Casual"},
      {"Casual elegante", "Smart casual"},
      {"Formal: no se permiten sandalias", "Formal: no sandals"},
      {"Ropa de playa bienvenida", "Beachwear welcome"},
      {"No se permite traje de baño", "No swimwear"},
  };
  return k;
}

// Plain strings instead of pairs, since amounts and currency read the same in both languages.
// Neighbouring ranges overlap, as with 150 to 180 in the first two.
std::span<const char* const> PriceRanges() {
  static const char* const k[] = {"$80 - $180 MXN", "$150 - $350 MXN", "$300 - $700 MXN",
                                  "$600 - $1,500 MXN"};
  return k;
}

// Stops name fixed sights and hold no placeholders, so an entry reads the same whatever
// destination it is used for.
std::span<const Bilingual> TourStops() {
  static const Bilingual k[] = {
      {"Nado con tortugas", "Swim with turtles"},
      {"Snorkel en el arrecife Palancar", "Snorkelling at Palancar reef"},
      {"Visita a la zona arqueológica", "Visit to the archaeological site"},
      {"Comida típica yucateca incluida", "Traditional Yucatecan lunch included"},
      {"Cenote Azul y Cenote Cristalino", "Cenote Azul and Cenote Cristalino"},
      {"Paseo en lancha al atardecer", "Sunset boat ride"},
      {"Transporte desde tu hotel", "Pick-up at your hotel"},
  };
  return k;
}

// AddPromos takes four different entries per destination by index, so this list must never shrink
// below four.
std::span<const Bilingual> Promotions() {
  static const Bilingual k[] = {
      {"2x1 en bebidas nacionales", "2-for-1 local drinks"},
      {"15% de descuento con la app", "15% off with the app"},
      {"Postre de cortesía", "Free dessert"},
      {"Niños comen gratis los domingos", "Kids eat free on Sundays"},
      {"Tour de snorkel con 20% menos", "Snorkel tour 20% off"},
      {"Noche de salsa sin cover", "Salsa night, no cover charge"},
  };
  return k;
}

// AddMaps reads this by position, not at random: all destinations use the first two entries and
// only the first destination uses the third. Reordering changes which map is the extra one.
std::span<const Bilingual> CityMaps() {
  static const Bilingual k[] = {
      {"Centro", "Downtown"},
      {"Zona hotelera", "Hotel zone"},
      {"Rutas en bicicleta", "Bike routes"},
  };
  return k;
}

// AddTouristEntries stores these without calling Fill, so a placeholder added here would show up
// in the database with its braces.
std::span<const Bilingual> TouristHeaders() {
  static const Bilingual k[] = {
      {"Servicio todos los días", "Open every day"},
      {"Atención en español e inglés", "Service in Spanish and English"},
      {"Acceso gratuito", "Free entry"},
  };
  return k;
}

// The name and destination are filled in for both languages by AddTouristEntries, which picks a
// description independently of the header.
std::span<const Bilingual> TouristDescriptions() {
  static const Bilingual k[] = {
      {"{name} atiende a los visitantes de {dest}. Lleva una identificación y, si puedes, "
       "efectivo en pesos.",
       "{name} serves visitors to {dest}. Bring an ID and, if you can, cash in pesos."},
      {"Información práctica sobre {name}: horarios, cómo llegar y recomendaciones para "
       "disfrutar {dest} con seguridad.",
       "Practical information about {name}: opening times, how to get there and tips to enjoy "
       "{dest} safely."},
  };
  return k;
}

// The result may still hold {dest}, {hour} or {length} for the caller to fill. {hour} is followed
// by ":00", so it takes a bare hour: 9 gives "9:00".
Bilingual Header(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::kNature:
      return {"Naturaleza viva en {dest}", "Living nature in {dest}"};
    case PlaceKind::kRestaurant:
      return {"Sabores de {dest}", "Flavours of {dest}"};
    case PlaceKind::kHotel:
      return {"Hospedaje con encanto", "Charming stays"};
    case PlaceKind::kTour:
      return {"Salidas diarias a las {hour}:00 · {length} horas",
              "Daily departures at {hour}:00 · {length} hours"};
    case PlaceKind::kNightlife:
      return {"La noche de {dest}", "{dest} by night"};
    case PlaceKind::kShopping:
      return {"Recuerdos y artesanías", "Souvenirs & crafts"};
    case PlaceKind::kServices:
      return {"Servicios para el viajero", "Traveller services"};
  }
  // Reached only for a value outside the listed kinds. With no default case, compilers can warn
  // when a new kind has no header.
  return {"", ""};
}

// Replaces each {key} in its own copy of the text, so the caller's template can be used again. A
// key that does not occur leaves the text unchanged.
std::string Fill(std::string text, std::string_view key, std::string_view value) {
  const std::string pattern = "{" + std::string(key) + "}";
  // The search resumes after the inserted value, so a value that itself contains {key} is not
  // expanded again and cannot loop for ever.
  for (size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + value.size())) {
    text.replace(at, pattern.size(), value);
  }
  return text;
}

}  // namespace devserver::demo
