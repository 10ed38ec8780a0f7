/*
 * Builds one fixed catalogue answer afresh at each call, for a test to hand to the server or alter
 * without touching another test's copy.
 */
#pragma once
// A catalogue answer as the server sends it: plans (one sold only by the year), packs in three
// categories (labels for two of them), the quote services and discount codes.

#include "json.h"

// `codigos` changes just the `hay_codigos` flag; plans, packs and services stay the same.
inline Json catalogoPrueba(bool codigos = true)
{
    Json planes = Json::array();
    planes.push_back(Json{{"clave", "web"}, {"nombre", "Plan Web"}, {"incluye", Json::array({"Dominio y correo", "Cambios al mes"})},
                          {"solo_anual", false}, {"precio_mes", 29}, {"precio_anual", 290}});
    // Has no `precio_mes` key at all, so a card built from it has a yearly price and no monthly
    // one to offer.
    planes.push_back(Json{{"clave", "seo"}, {"nombre", "Plan SEO local"}, {"incluye", Json::array({"Ficha de Google"})},
                          {"solo_anual", true}, {"precio_anual", 480}});
    Json packs = Json::array();
    packs.push_back(Json{{"slug", "diseno-web"}, {"nombre", "Diseño web"}, {"categoria", "web"}, {"precio", 900},
                         {"descripcion", "Tu web a medida"}, {"incluye", Json::array({"Cinco páginas"})}, {"dias", 21},
                         {"url", "https://korvela.es/packs/diseno-web"}});
    // Carries no description, contents, days or link, so whoever reads the packs must cope without
    // them.
    packs.push_back(Json{{"slug", "tienda"}, {"nombre", "Tienda online"}, {"categoria", "web"}, {"precio", 1500}});
    packs.push_back(Json{{"slug", "app-reservas"}, {"nombre", "App de reservas"}, {"categoria", "apps"}, {"precio", 2400}});
    // Its category has no entry in `categorias` below, so the page has to fall back to the raw key
    // "marketing".
    packs.push_back(Json{{"slug", "redes"}, {"nombre", "Redes sociales"}, {"categoria", "marketing"}, {"precio", 89},
                         {"periodo", "mes"}});
    Json servicios = Json::array();
    servicios.push_back(Json{{"slug", "web"}, {"nombre", "Página web"}});
    servicios.push_back(Json{{"slug", "app"}, {"nombre", "Aplicación"}});
    return Json{{"ok", true}, {"planes", planes}, {"packs", packs}, {"servicios", servicios},
                {"categorias", Json{{"web", "Webs"}, {"apps", "Apps"}}}, {"hay_codigos", codigos}};
}
