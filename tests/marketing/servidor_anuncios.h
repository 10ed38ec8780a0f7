/*
 * Builds the canned JSON answers that tests of the service tabs can serve on the paths below, plus
 * a small picture and a page to put a tab in. The parameters change just what a test needs to
 * vary, such as a permission or the usage count, and the rest is fixed. Each call builds a new
 * object, so a test can alter its answer without touching another's.
 */
#pragma once
// Answers of the ads, SEO, chat, posts and agency-networks tests, and a page that hosts a service tab
// the way the service page does.

#include <QBuffer>
#include <QImage>
#include <QVBoxLayout>

#include "json.h"
#include "paginas.h"
#include "widgets/pagina.h"

namespace pruebas_anuncios {

inline const QString kRutaAnuncios = QStringLiteral("/servicios/101/anuncios");
inline const QString kRutaSeo = QStringLiteral("/servicios/101/seo");
inline const QString kRutaChat = QStringLiteral("/servicios/101/chat");

// equipo only decides puede_apuntar; deciding is allowed either way. The second ad has no file,
// and its platform has no entry in plataformas, so it covers an ad without a picture or a readable
// platform name.
inline Json anuncios(bool equipo)
{
    return Json{{"ok", true},
                {"meses", Json::array({Json{{"mes", "Noviembre"}, {"total", Json{{"gasto", 120.5}, {"contactos", 8}, {"clics", 300}}}}})},
                {"anuncios", Json::array({Json{{"id", 7}, {"titulo", "Roscón"}, {"plataforma", "meta"}, {"estado", "para_aprobar"}, {"archivo", 97}},
                                          Json{{"id", 8}, {"titulo", "Tartas"}, {"plataforma", "tiktok"}, {"estado", "cambios"}}})},
                {"plataformas", Json{{"meta", "Instagram y Facebook"}}},
                {"notas", Json::array()},
                {"puede_apuntar", equipo},
                {"puede_decidir", true}};
}

// Only the source varies. The one keyword is marked as having no data, while the search row has
// real figures.
inline Json seo(const char* fuente)
{
    return Json{{"ok", true},
                {"fuente", fuente},
                {"resumen", Json{{"impresiones", 12345}, {"clics", 67}}},
                {"periodo", Json{{"desde", "2026-10-01"}, {"hasta", "2026-10-28"}}},
                {"busquedas", Json::array({Json{{"texto", "pan"}, {"impresiones", 10}, {"clics", 1}, {"posicion", 3.5}}})},
                {"palabras", Json::array({Json{{"texto", "pan valencia"}, {"sin_datos", true}}})},
                {"search_console", Json{{"estado", "sin_acceso"}, {"correo", "lectura@korvela.es"}}},
                {"puede", true},
                {"maximo", 10},
                {"dominio", "pan.es"}};
}

// uso is set against a fixed limite of 300, so passing 300 gives a chat at its limit.
inline Json chat(const char* boton, int uso)
{
    return Json{{"ok", true},
                {"disponible", true},
                {"ajustes", Json{{"activo", true}, {"boton", boton}, {"bienvenida", "Hola"}, {"info", ""},
                                 {"preguntas", Json::array({Json{{"p", "¿Abrís?"}, {"r", "Sí"}}})}}},
                {"puede_editar", true},
                {"instalado", true},
                {"uso", uso},
                {"limite", 300},
                {"conversaciones", Json::array({Json{{"id", 801}, {"pregunta", ""}, {"fecha", "2026-11-23"}, {"mensajes", 2}, {"prueba", true}}})}};
}

// A small PNG picture's bytes.
inline QByteArray pngDePrueba()
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return png;
}

// A page holding one tab view, as the service page embeds it.
class HuespedTab : public Pagina {
public:
    // Adding vista to the layout makes it a child of the page's content, so Qt deletes it with the
    // page. Create it with new and don't delete it again afterwards.
    explicit HuespedTab(QWidget* vista) : Pagina(QStringLiteral("Servicio")) // sin traducir
    {
        auto* capas = new QVBoxLayout(contenido());
        capas->addWidget(vista);
    }
};

} // namespace pruebas_anuncios
