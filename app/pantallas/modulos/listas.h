#pragma once
// Today's checklists: the card of one list, whose ticks always follow the server, the section of the
// team page, and the manager's new list and removal.

#include <QCoroTask>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "pantallas/modulos/piezas_modulos.h"
#include "pantallas/modulos/vista_equipo.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace modulos {

// The header's end: "3/5" while open (ticked of all tasks), "✓ " and who once completed.
QString cuentaLista(const Json& lista);
// Whether ticking this task asks for a photo: ticked now, a photo task, its photo not sent.
bool pideFoto(const Json& tarea, bool nuevo);
// One task per non-blank line of the text, trimmed.
QStringList tareasDe(const QString& texto);

// (Spelt without the leading underscore, which is reserved before a capital.)
// The card of one of today's lists ("lista-{id}"), its check rows "lista-{id}-{i}". A change sends the
// mark (with a picture when the task asks for one) and reloads; the tick itself never changes here.
class ListaHoy : public QFrame {
    Q_OBJECT
public:
    ListaHoy(Api* api, Json lista, std::function<void()> recargar, QWidget* padre = nullptr);

private:
    QPointer<Api> api_;
    std::function<void()> recargar_;
};

// Sends the mark of one task; the reload runs on success.
QCoro::Task<> marcarListaHoy(QPointer<QWidget> contexto, QPointer<Api> api, Json lista, Json tarea, bool nuevo,
                             std::function<void()> recargar);

QWidget* seccionListas(const VistaEquipo& v);

class DialogoLista : public DialogoModulos {
    Q_OBJECT
public:
    explicit DialogoLista(QWidget* contexto);
    QString nombre() const;
    QString momento() const;
    QStringList tareas() const;

private:
    QLineEdit* nombre_ = nullptr;
    QComboBox* momento_ = nullptr;
    QPlainTextEdit* tareas_ = nullptr;
};

QCoro::Task<> _nuevaLista(VistaEquipo v);

} // namespace modulos
