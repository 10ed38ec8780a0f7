#include <QtTest>

#include "idioma.h"
#include "ids_ilegibles.h"
#include "soporte.h"

// A code project whose id does not read: tapping it opens nothing and says it could not be done.
class PruebaIdsCodigo : public QObject {
    Q_OBJECT

    const idsIlegibles::Lugar proyecto{"ProyectosCodigoPagina", Json::object(), true, "/proyectos/codigo",
                                       R"({"ok":true,"disponible":true,"proyectos":[{"titulo":"A"}]})", "/proyectos/0", "id", "proyecto-0"};

private Q_SLOTS:
    void init() { Idioma::poner(QStringLiteral("es")); }

    void tocarSinId_data() { idsIlegibles::filasDe({proyecto}); }
    void tocarSinId()
    {
        QFETCH(Json, id);
        idsIlegibles::probar(proyecto, id);
    }
};

QTEST_MAIN(PruebaIdsCodigo)
#include "prueba_ids_codigo.moc"
