/*
 * Holds the tables that decide what the demo world consists of: destinations, place categories,
 * tourist categories and the bilingual phrases written into their rows. Order matters in several
 * of them, because the builder turns positions into database ids, picture names and special cases.
 * The tables are static and built no later than the first call, so the spans returned stay valid
 * and callers share one copy. Header and the description lists return templates, and Fill puts the
 * actual names into them.
 */
#include "devserver/demo_texts.hpp"

namespace devserver::demo {

// Position plus one is the destination id used throughout BuildContent, and kAreaCodes follows the
// same order, so moving a row also means moving its code. The first string is not always the
// display name in capitals: Puerto Aventuras has "PTO. VENTURAS". Position scatters points within
// 80% of the radius that follows the coordinates, so a radius of 5 gives at most 4 km. Address
// picks twice from the streets, so each destination needs some; with a single street the crossing
// would always be a made-up "Calle" number.
std::span<const DestinationSeed> Destinations() {
  // The first one is what the app falls back to when the position matches no destination.
  static const std::vector<DestinationSeed> kDestinations = {
      {"PLAYA DEL CARMEN",
       "Playa del Carmen",
       "Playa del Carmen",
       20.6296,
       -87.0739,
       5.0,
       {"Av. 5ª", "Calle Corazón", "Av. Juárez", "Calle 10 Norte", "Av. Constituyentes"}},
      {"PTO. VENTURAS",
       "Puerto Aventuras",
       "Puerto Aventuras",
       20.4950,
       -87.2270,
       3.0,
       {"Bahía Xcacel", "Av. Puerto Aventuras", "Paseo Marina", "Calle Ixchel"}},
      {"ISLA DE COZUMEL",
       "Cozumel",
       "Cozumel",
       20.5083,
       -86.9458,
       6.0,
       {"Av. Rafael E. Melgar", "Calle Adolfo Rosado Salas", "Av. Benito Juárez", "Calle 1 Sur"}},
      {"TULUM",
       "Tulum",
       "Tulum",
       20.2114,
       -87.4654,
       5.0,
       {"Av. Tulum", "Calle Orión Sur", "Carretera Tulum–Boca Paila", "Av. Cobá Sur"}},
      {"BACALAR",
       "Bacalar",
       "Bacalar",
       18.6769,
       -88.3953,
       4.0,
       {"Av. Costera", "Calle 22", "Calle 18 Número Ñ", "Av. 5"}},
  };
  return kDestinations;
}

// A category takes one of two shapes. Hotels, tours, shopping and services list names directly,
// after a number above zero; nature, restaurants and nightlife have 0 and an empty list there and
// keep the names in subcategories, each with its own number. In both shapes the number is smaller
// than the count of names beside it. City maps has neither names nor subcategories and is the only
// category whose flag is true. Among the subcategories only cenotes has a false flag.
std::span<const CategorySeed> Categories() {
  // Nature comes first: its subcategories take the first subcategory numbers (see demo_data).
  static const std::vector<CategorySeed> kCategories = {
      {{"Naturaleza", "Nature"},
       "nature",
       PlaceKind::kNature,
       false,
       0,
       {},
       {{{"Playas", "Beaches"},
         "beaches",
         2,
         true,
         {"Playa Mamitas", "Playa Punta Esmeralda", "Playa del Niño", "Playa Xcalacoco",
          "Playa Paraíso", "Playa Pescadores"}},
        {{"Parques", "Parks"},
         "parks",
         1,
         true,
         {"Parque Los Fundadores", "Parque La Ceiba", "Parque Ecológico Xamán-Ha"}},
        {{"Reservas", "Nature reserves"},
         "reserves",
         1,
         true,
         {"Reserva Sian Ka'an", "Santuario de Tortugas Xcacel", "Jardín Botánico Yaax Ché"}},
        {{"Cenotes", "Cenotes"},
         "cenotes",
         2,
         false,
         {"Cenote Azul", "Cenote Dos Ojos", "Cenote Cristalino", "Cenote Jardín del Edén",
          "Cenote Calavera"}}}},
      {{"Restaurantes", "Restaurants"},
       "restaurants",
       PlaceKind::kRestaurant,
       false,
       0,
       {},
       {{{"Mariscos", "Seafood"},
         "seafood",
         2,
         true,
         {"Mariscos El Pescador", "La Cabaña del Pescador", "El Camarón Dorado",
          "Ostionería Doña Paz"}},
        {{"Comida mexicana", "Mexican food"},
         "mexican",
         3,
         true,
         {"Taquería El Fogón", "La Cocina de Doña Chela", "Los Aluxes", "El Sazón Yucateco",
          "Cochinita Pibil Don Julián"}},
        {{"Cafeterías", "Cafés"},
         "cafes",
         2,
         true,
         {"Café Olé", "Café La Ceiba", "Cafetería Niño Dios", "Café Azúcar & Canela"}},
        {{"Cocina internacional", "International cuisine"},
         "international",
         2,
         true,
         {"Trattoria Da Marco", "Le Petit Café Français", "Sushi Koi", "Bistró Mañana"}}}},
      {{"Hoteles", "Hotels"},
       "hotels",
       PlaceKind::kHotel,
       false,
       4,
       {"Hotel Señorial", "Hotel Casa Ñandú", "Hotel Arrecife & Spa", "Posada Las Golondrinas",
        "Hotel Mar Caribe", "Hostal La Piñata"},
       {}},
      {{"Tours y excursiones", "Tours & excursions"},
       "tours",
       PlaceKind::kTour,
       false,
       4,
       {"Tour Gastronómico Yucateco", "Tour de Cenotes Sagrados", "Snorkel en el Arrecife",
        "Ruinas Mayas al Amanecer", "Nado con Tortugas", "Kayak en la Laguna de los Siete Colores"},
       {}},
      {{"Vida nocturna", "Nightlife"},
       "nightlife",
       PlaceKind::kNightlife,
       false,
       0,
       {},
       {{{"Bares", "Bars"},
         "bars",
         2,
         true,
         {"Bar La Piña Colada", "Cantina El Gallo Jiménez", "Mezcalería Oaxaqueña",
          "Bar Azotea & Vista"}},
        {{"Antros", "Night clubs"},
         "clubs",
         2,
         true,
         {"Club Mandala", "Salsa Caribeña Club", "Discoteca La Noche Eterna", "Antro El Cañón"}}}},
      {{"Compras", "Shopping"},
       "shopping",
       PlaceKind::kShopping,
       false,
       3,
       {"Mercado de Artesanías", "Plaza Las Américas", "Joyería Ámbar Maya", "Huaraches Doña Lupe",
        "Galería Arte Huichol"},
       {}},
      {{"Salud y servicios", "Health & services"},
       "services",
       PlaceKind::kServices,
       false,
       3,
       {"Farmacia del Ahorro", "Clínica San José", "Lavandería Burbujas", "Bicicletas Pedal & Sol",
        "Casa de Cambio Ámbar"},
       {}},
      {{"Mapas", "City maps"}, "maps", PlaceKind::kServices, true, 0, {}, {}},
  };
  // Converts the vector to a span without copying. The vector is const and never resized, so the
  // view cannot be left dangling by later calls.
  return kCategories;
}

// BuildContent stores position plus one as the id and also puts it in the picture names.
// Emergencies must stay second: AddTouristEntries tests for category 2 to give the number 911 and
// to guarantee at least one entry. The names need not be tied to a town, since the same list
// serves all destinations, and the length of a list limits how many entries a destination can
// have.
std::span<const TouristCategorySeed> TouristCategories() {
  // Numbered from 1 in this order; the app hides phone controls for numbers 1 and 8, so the
  // two kinds without phones sit there.
  static const std::vector<TouristCategorySeed> kTourist = {
      {{"Playas públicas", "Public beaches"},
       false,
       {"Playa Pública Punta Esmeralda", "Acceso Público Calle 28", "Playa Pública El Recodo"}},
      {{"Emergencias", "Emergencies"},
       true,
       {"Cruz Roja", "Policía Turística", "Bomberos", "Protección Civil"}},
      {{"Hospitales y farmacias", "Hospitals & pharmacies"},
       true,
       {"Hospital General", "Farmacia 24 Horas San Pablo", "Clínica Hiperbárica"}},
      {{"Transporte", "Transport"},
       true,
       {"Terminal de Autobuses ADO", "Sitio de Taxis Centro", "Muelle del Ferry"}},
      {{"Consulados", "Consulates"},
       true,
       {"Agencia Consular de EE. UU.", "Consulado de Canadá", "Consulado de España"}},
      {{"Información turística", "Tourist information"},
       true,
       {"Módulo de Información Turística", "Oficina de Turismo Municipal"}},
      {{"Bancos y cambio de divisas", "Banks & currency exchange"},
       true,
       {"Banco Santander", "Casa de Cambio Ámbar", "Cajero BBVA Quinta Avenida"}},
      {{"Zonas arqueológicas", "Archaeological sites"},
       false,
       {"Zona Arqueológica de Tulum", "San Gervasio", "Cobá", "Muyil"}},
  };
  return kTourist;
}

// Templates about a place in a town. The name may open the sentence or follow a word such as "En"
// or "At", so a name has to read well in both spots. Both languages use the same two placeholders,
// and dropping one from a single side would make the translations differ.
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

// Both languages use the 24-hour clock here, so the times match digit for digit between the two
// sides. The second entry gives neither days nor times, and the fourth says nothing about the
// weekend, so a reader of these strings cannot count on finding all seven days.
std::span<const Bilingual> Hours() {
  static const Bilingual k[] = {
      {"Lunes a domingo de 8:00 a 22:00", "Monday to Sunday 8:00 to 22:00"},
      {"Abierto las 24 horas", "Open 24 hours"},
      {"Martes a sábado de 13:00 a 23:30; domingo de 13:00 a 18:00",
       "Tuesday to Saturday 13:00 to 23:30; Sunday 13:00 to 18:00"},
      {"Lunes a viernes de 9:00 a 19:00", "Monday to Friday 9:00 to 19:00"},
      {"Todos los días de 7:00 a 17:00", "Every day 7:00 to 17:00"},
  };
  return k;
}

// Closing hours are smaller than opening hours because they fall on the following day: 18:00 to
// 2:00 lasts eight hours. Comparing the two as times of the same day would give a negative length.
std::span<const Bilingual> NightHours() {
  static const Bilingual k[] = {
      {"Jueves a domingo de 22:00 a 4:00", "Thursday to Sunday 22:00 to 4:00"},
      {"Todos los días de 18:00 a 2:00", "Every day 18:00 to 2:00"},
  };
  return k;
}

// Complete phrases without placeholders, so they can be stored without Fill. The first entry is
// the same word in both languages, which means equal texts are not a sign of a missing
// translation.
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

// One string serves both languages, matching the single prices column that AddPlace writes. The
// amounts are display text: the last range has a thousands comma, so reading numbers out of it has
// to allow for that.
std::span<const char* const> PriceRanges() {
  static const char* const k[] = {"$80 - $180 MXN", "$150 - $350 MXN", "$300 - $700 MXN",
                                  "$600 - $1,500 MXN"};
  return k;
}

// Each entry is one stop or one extra of a tour, short enough to be combined with others. The
// cenotes entry names two sights in one line, so the number of entries is not the number of
// sights.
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

// AddPromos shuffles the indexes of this list and uses the first four, so it needs at least four
// entries and has six. The Spanish text is also the label of the promotion's picture. Two entries
// contain a percent sign, so these strings must never be passed to Format as the format.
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

// Needs at least three entries, because AddMaps indexes up to 2 for the first destination without
// checking the size. The Spanish name is drawn on the map image and its thumbnail as well as
// stored.
std::span<const Bilingual> CityMaps() {
  static const Bilingual k[] = {
      {"Centro", "Downtown"},
      {"Zona hotelera", "Hotel zone"},
      {"Rutas en bicicleta", "Bike routes"},
  };
  return k;
}

// Picked at random for any tourist category, so each phrase has to suit a beach as well as a bank
// or a hospital.
std::span<const Bilingual> TouristHeaders() {
  static const Bilingual k[] = {
      {"Servicio todos los días", "Open every day"},
      {"Atención en español e inglés", "Service in Spanish and English"},
      {"Acceso gratuito", "Free entry"},
  };
  return k;
}

// Each text works for all tourist categories and says nothing about the kind of place.
// AddTouristEntries fills {name} first and {dest} second, once for each language.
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

// Gives one fixed header per kind, so places of the same kind differ only through the values
// filled in. Hotels, shopping and services have no placeholders; nature, restaurants and nightlife
// use {dest}; tours use {hour} and {length}, and have to be given the same values in both
// languages.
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
  // Gives a pair of empty strings, not null pointers, so a caller can still pass the result
  // through Fill.
  return {"", ""};
}

// The key is given without braces: key "dest" with value "Tulum" turns "Sabores de {dest}" into
// "Sabores de Tulum". Matching is exact, including case. One call handles one key, so a text with
// two placeholders needs two nested calls.
std::string Fill(std::string text, std::string_view key, std::string_view value) {
  const std::string pattern = "{" + std::string(key) + "}";
  // Moving on by the length of the value, not of the pattern, keeps the position right after the
  // text has grown or shrunk. In "En {name}" the match is at 3; with "Muyil" inserted the search
  // goes on from 8.
  for (size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + value.size())) {
    text.replace(at, pattern.size(), value);
  }
  return text;
}

}  // namespace devserver::demo
