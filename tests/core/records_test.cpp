/*
 * Pins the starting values of the record types: what a field holds before anything has filled it
 * in. Tables pair a field's name with a pointer to member and its expected value, and two template
 * helpers walk them over a default-built record; pointers, flags and lists are checked directly.
 * The starting values are not uniform, since texts may begin as "NONE", as empty or as absent, and
 * OptionalText treats these as three different values. A changed default therefore fails here
 * under the field's own name.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/account_records.hpp"
#include "core/catalogue_records.hpp"
#include "core/content_records.hpp"
#include "core/reservacion.hpp"

namespace core {
namespace {

// One row of a table for record type R. The pointer to member ties the row to that type, so a
// field of another record does not compile.
template <class R>
struct TextField {
  const char* name;
  OptionalText R::*field;
  OptionalText expected;  // absent where a record starts without a value
};

// The same for whole-number fields; std::int32_t is part of the pointer's type, so a field whose
// width is changed no longer fits and the table stops compiling.
template <class R>
struct IntField {
  const char* name;
  std::int32_t R::*field;
  std::int32_t expected;
};

// Taking the array by reference lets the compiler deduce N, both from a named table and from a
// braced list written in the call. R comes from the record, which is why the rows in such a list
// need no type.
template <class R, std::size_t N>
void ExpectTexts(const R& r, const TextField<R> (&fields)[N]) {
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    // OptionalText equality tells absent from empty, so a field expected as OptionalText() fails
    // if it starts as "".
    EXPECT_EQ(r.*f.field, f.expected);
  }
}

template <class R, std::size_t N>
void ExpectInts(const R& r, const IntField<R> (&fields)[N]) {
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(r.*f.field, f.expected);
  }
}

// Most descriptive texts start as "NONE", while the video, coordinate texts, tour texts and map
// address start absent. A check for a missing value has to allow for both forms.
TEST(Lugar, StartsWithTheNotSetMarkers) {
  const Lugar l;
  const TextField<Lugar> texts[] = {
      {"name", &Lugar::name, "NONE"},
      {"url_photo", &Lugar::url_photo, "NONE"},
      {"url_menu", &Lugar::url_menu, "NONE"},
      {"webpage", &Lugar::webpage, "NONE"},
      {"horario", &Lugar::horario, "NONE"},
      {"telefono1", &Lugar::telefono1, "NONE"},
      {"telefono2", &Lugar::telefono2, "NONE"},
      {"direccion", &Lugar::direccion, "NONE"},
      {"codigoVestimenta", &Lugar::codigoVestimenta, "NONE"},
      {"rangoPrecios", &Lugar::rangoPrecios, "NONE"},
      {"direccionCompleta", &Lugar::direccionCompleta, "NONE"},
      {"descripcion", &Lugar::descripcion, "NONE"},
      {"carrouselVideo", &Lugar::carrouselVideo, OptionalText()},
      {"lat", &Lugar::lat, OptionalText()},
      {"lon", &Lugar::lon, OptionalText()},
      {"DescriptionTour", &Lugar::DescriptionTour, OptionalText()},
      {"HeaderTour", &Lugar::HeaderTour, OptionalText()},
      {"TheirTours", &Lugar::TheirTours, OptionalText()},
      {"category_id", &Lugar::category_id, "-1"},
      {"maps_url", &Lugar::maps_url, OptionalText()},
  };
  ExpectTexts(l, texts);
  // The numeric id starts as the number -1, whereas category_id in the table above is a text and
  // starts as "-1".
  const IntField<Lugar> ints[] = {{"id", &Lugar::id, -1}, {"cost", &Lugar::cost, -1}};
  ExpectInts(l, ints);
  // Linked objects start null, unlike the texts, so code must test them before following them.
  EXPECT_EQ(l.photo, nullptr);
  EXPECT_EQ(l.photoSubcategory, nullptr);
  EXPECT_EQ(l.subcategoria, nullptr);
  EXPECT_EQ(l.location, nullptr);
  EXPECT_TRUE(l.carrouselImg.empty());
  // Joined with "or", so one true flag is enough to fail; the message shows the expression but not
  // which flag it was.
  EXPECT_FALSE(l.isRecomended || l.isPromotion || l.isRestaurant || l.isTour || l.can_reserve);
  EXPECT_EQ(l.paquete, PAQUETE::NONE);
  // Zero is also a valid coordinate, so these two numbers cannot tell an unset position from a
  // real one; the absent lat and lon texts can.
  EXPECT_EQ(l.latitud, 0);
  EXPECT_EQ(l.longitud, 0);
}

// Fixes the numbers behind the names, so inserting or reordering an enumerator fails here instead
// of silently changing the meaning of stored or received values.
TEST(Paquete, HasTheWireValues) {
  EXPECT_EQ(static_cast<int>(PAQUETE::NONE), 0);
  EXPECT_EQ(static_cast<int>(PAQUETE::BRONCE), 1);
  EXPECT_EQ(static_cast<int>(PAQUETE::PLATA), 2);
  EXPECT_EQ(static_cast<int>(PAQUETE::ORO), 3);
}

// Covers the three smaller catalogue types, whose ids, names and priorities start at -1 or "NONE".
TEST(Records, CatalogueRecordsStartUnset) {
  const Categoria c;
  ExpectTexts(c,
              {{"name", &Categoria::name, "NONE"}, {"url_photo", &Categoria::url_photo, "NONE"}});
  ExpectInts(c, {{"id", &Categoria::id, -1}, {"priority", &Categoria::priority, -1}});
  EXPECT_EQ(c.photo, nullptr);
  // The lists start empty rather than holding a placeholder record, so a loop over a fresh
  // category does nothing.
  EXPECT_TRUE(c.lugares.empty());
  EXPECT_TRUE(c.subcategorias.empty());
  EXPECT_FALSE(c.has_subcategories || c.is_map);

  const Subcategoria s;
  ExpectTexts(
      s, {{"name", &Subcategoria::name, "NONE"}, {"url_photo", &Subcategoria::url_photo, "NONE"}});
  ExpectInts(s, {{"id", &Subcategoria::id, -1}, {"priority", &Subcategoria::priority, -1}});
  EXPECT_EQ(s.photo, nullptr);

  const Location loc;
  EXPECT_EQ(loc.id, -1);
  EXPECT_EQ(loc.name, "NONE");
}

// An id of -1 stands for no account or state here, and the credentials start as the text "NONE",
// which is a present, non-empty value.
TEST(Records, AccountRecordsStartUnset) {
  const User u;
  EXPECT_EQ(u.id, -1);
  ExpectTexts(u, {{"username", &User::username, "NONE"}, {"password", &User::password, "NONE"}});
  const Estado e;
  EXPECT_EQ(e.id, -1);
  EXPECT_EQ(e.name, "NONE");
}

TEST(Records, ContentRecordsStartUnset) {
  // The carousel and map addresses start empty, not absent: an empty slot still counts.
  ExpectTexts(Carrusel{}, {{"url_video", &Carrusel::url_video, ""},
                           {"url_photo1", &Carrusel::url_photo1, ""},
                           {"url_photo2", &Carrusel::url_photo2, ""},
                           {"url_photo3", &Carrusel::url_photo3, ""},
                           {"url_photo4", &Carrusel::url_photo4, ""},
                           {"url_photo5", &Carrusel::url_photo5, ""}});

  const Publicidad p;
  // The first three texts start as "NONE" but urlPhoto starts absent, so the two cannot share one
  // test for being unset.
  ExpectTexts(p, {{"name", &Publicidad::name, "NONE"},
                  {"url", &Publicidad::url, "NONE"},
                  {"webpage", &Publicidad::webpage, "NONE"},
                  {"urlPhoto", &Publicidad::urlPhoto, OptionalText()}});
  EXPECT_EQ(p.lugarID, -1);
  EXPECT_FALSE(p.isImage || p.isVideo || p.updated);

  // The temporary lives until the end of the full expression, so the reference inside ExpectTexts
  // stays valid. Here id is a text field and starts as "NONE", not as a number.
  ExpectTexts(Mapa{}, {{"id", &Mapa::id, "NONE"},
                       {"nombre", &Mapa::nombre, "NONE"},
                       {"url_mapa", &Mapa::url_mapa, ""},
                       {"url_photo", &Mapa::url_photo, ""}});

  const Promo pr;
  // Both numbers start at -1, so a fresh promotion points at no place; its two addresses start
  // empty, as the map's do.
  ExpectInts(pr, {{"id", &Promo::id, -1}, {"id_lugar", &Promo::id_lugar, -1}});
  ExpectTexts(pr, {{"nombre", &Promo::nombre, "NONE"},
                   {"url_mini", &Promo::url_mini, ""},
                   {"url_promo", &Promo::url_promo, ""}});

  const Reservacion r;
  // A fresh reservation has no place attached, so the pointer must be set before it is followed.
  EXPECT_EQ(r.place, nullptr);
  // The head count starts at -1 rather than 0, so an unset count differs from a chosen zero.
  EXPECT_EQ(r.cantidadPersonas, -1);
  // Names and telephone start as "NONE", while time and date start absent; has_value() is
  // therefore false for the last two only.
  ExpectTexts(r, {{"nombre", &Reservacion::nombre, "NONE"},
                  {"apellido", &Reservacion::apellido, "NONE"},
                  {"telefono", &Reservacion::telefono, "NONE"},
                  {"hora", &Reservacion::hora, OptionalText()},
                  {"fecha", &Reservacion::fecha, OptionalText()}});
}

}  // namespace
}  // namespace core
