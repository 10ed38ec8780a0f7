/*
 * Offers the sources an attachment can come from and drops files that are too large.
 * elegirAdjuntos in the header joins the two steps: it awaits the sheet, fetches from the source
 * whose key comes back, then passes the result through the size filter. The keys set here must
 * match the ones compared there.
 */
#include "adjuntos.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include "idioma.h"
#include "widgets/hoja.h"
#include "iconos.h"
#include "tema.h"

QCoro::Task<QString> elegirFuenteAdjuntos(QWidget* contexto, bool soloFotos, QString textoArchivo)
{
    if (auto* foco = QApplication::focusWidget())
        foco->clearFocus();
    auto* hoja = new Hoja(contexto);
    hoja->setObjectName(QStringLiteral("hoja-adjuntos"));
    struct Fila {
        const char* icono;
        QString texto;
        const char* valor;
    };
    QList<Fila> filas = {{"photo_camera", QStringLiteral("Hacer una foto"), "foto"},
                         {"photo_library", QStringLiteral("Elegir de mis fotos"), "galeria"}};
    if (!soloFotos)
        filas.append({"attach_file", textoArchivo, "archivo"});
    for (const Fila& f : filas) {
        // Text buttons: the icon in the label's colour.
        auto* b = new QPushButton(iconoBoton(QString::fromLatin1(f.icono), "texto"), t(f.texto), hoja);
        b->setObjectName(QString::fromLatin1(f.valor));
        ponerClase(b, "texto");
        b->setStyleSheet(QStringLiteral("text-align: left; padding: 12px 8px;"));
        const std::string valor = f.valor;
        // Captures the key by value, because the click comes after the loop variable is gone.
        QObject::connect(b, &QPushButton::clicked, hoja, [hoja, valor] { hoja->terminar(valor); });
        hoja->cuerpo()->addWidget(b);
    }
    const Json elegido = co_await hoja->mostrar();
    // Any result that is not text becomes an empty string, which elegirAdjuntos takes as nothing
    // chosen.
    co_return elegido.is_string() ? json::comoTexto(elegido) : QString();
}

QList<Adjunto> dentroDelLimite(const QWidget* contexto, QList<Adjunto> adjuntos, int limiteMb)
{
    // Widened before multiplying, since 2048 MB would overflow a 32-bit int. A limit of 20 gives
    // 20971520 bytes, and a file of exactly that size stays.
    const qint64 limite = qint64(limiteMb) * 1024 * 1024;
    QList<Adjunto> dentro;
    bool fuera = false;
    for (auto& a : adjuntos) {
        if (a.peso() <= limite)
            dentro.append(std::move(a));
        else
            fuera = true;
    }
    if (fuera)
        avisar(contexto, QStringLiteral("Los archivos de más de %1 MB no se pueden subir.").arg(limiteMb));
    return dentro;
}
