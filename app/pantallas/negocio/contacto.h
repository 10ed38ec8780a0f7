#pragma once
// One web contact: its data, its state, the business's notes and the ways to answer it. Answers leave
// through the user's own WhatsApp, e-mail or phone; a new contact is then marked as answered.

#include <QPointer>
#include <QStringList>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class Lista;

// The number to dial: the phone as typed with every character but digits and "+" taken out.
QString numeroMarcable(const Json& contacto);
// The lines of "Más datos", in the map's order; none when `datos` is not a map or is empty.
QStringList lineasDatos(const Json& datos);

class ContactoPagina : public Pagina {
    Q_OBJECT
public:
    ContactoPagina(Api* api, qint64 id, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjetaPrincipal(const Json& c);
    void anadirDatos(Lista* lista, const Json& c);
    void anadirEstados(Lista* lista, const Json& c, const Json& estados);
    void anadirNotas(Lista* lista, const Json& c);
    QCoro::Task<> llamar(Json c);
    QCoro::Task<> responder(Json c, Json plantillas);
    // After a call or an answer that left: a new contact becomes "contestado".
    QCoro::Task<> trasContestar(Json c);
    QCoro::Task<> cambiarEstado(QString estado);
    QCoro::Task<> anadirNota();
    QCoro::Task<> borrar();

    QPointer<Api> api_;
    qint64 id_ = 0;
    Cargador* cargador_ = nullptr;
};
