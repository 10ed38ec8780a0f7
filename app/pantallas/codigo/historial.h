#pragma once
// The agency's editor of the change history a project's client sees: every change with its note in
// plain words and whether the client sees it, and below, the list exactly as the client gets it.
//
// Registered as "HistorialCodigoPagina" with `proyectoId`.

#include <QCoroTask>
#include <QPointer>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QDialog;
class QPushButton;

namespace codigo {
// The longest note for the client.
inline constexpr int kMaxNotaHistorial = 290;
// The body that saves an entry: the trimmed note (possibly empty) and whether the client sees it.
Json cuerpoNotaHistorial(const QString& nota, bool visible);
} // namespace codigo

class HistorialCodigoPagina : public Pagina {
    Q_OBJECT
public:
    HistorialCodigoPagina(Api* api, qint64 proyectoId, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    // The note dialog of one entry; it stays open with what was typed until a save succeeds or the
    // user cancels.
    QCoro::Task<> editar(Json entrada);

private:
    void recargarTodo();
    QWidget* construir(const Json& datos);
    QCoro::Task<> guardar(QPointer<QDialog> dialogo, QPointer<QPushButton> boton, qint64 id, QString nota, bool visible);

    QPointer<Api> api_;
    qint64 proyectoId_;
    Cargador* cargador_ = nullptr;
};
