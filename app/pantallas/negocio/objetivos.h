#pragma once
// "Objetivos del mes": targets on figures the server measures by itself, how far each has got and
// whether the pace is good; and the form that sets them.

#include <QList>
#include <QPair>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class Cargador;
class QLineEdit;

// A figure as shown: "—" for none, money for "euros", a whole number bare, else one decimal with the
// language's mark.
QString valorObjetivo(const Json& valor, const QString& tipo);
// The pace label (our text, untranslated) and its colour.
QString ritmoObjetivo(const QString& estado);
QRgb colorRitmoObjetivo(const QString& estado);
// The form's first text for a figure: the first goal's `meta` on it, whole bare, else its shortest
// decimal text with the language's mark; empty without one.
QString metaInicial(const Json& objetivos, const QString& clave);

// The targets to send, one per figure in order (a blank field is 0); a text that does not read gives
// the label of its field instead.
struct MetasLeidas {
    Json metas = Json::object();
    std::optional<QString> malo;
};
MetasLeidas leerMetas(const QList<QPair<QString, QPair<QString, QString>>>& campos); // key, (label, text)

class ObjetivosPagina : public Pagina {
    Q_OBJECT
public:
    explicit ObjetivosPagina(Api* api, QWidget* padre = nullptr);
    Cargador* cargador() const { return cargador_; }

private:
    QWidget* construir(const Json& datos);
    QWidget* tarjeta(const Json& objetivo);
    QCoro::Task<> metas(Json datos);

    QPointer<Api> api_;
    Cargador* cargador_ = nullptr;
};

class MetasPagina : public Pagina {
    Q_OBJECT
public:
    MetasPagina(Api* api, QString mes, Json metricas, Json objetivos, QWidget* padre = nullptr);

private:
    QCoro::Task<> guardar();

    QPointer<Api> api_;
    QString mes_;
    QList<QPair<QString, QPair<QString, QLineEdit*>>> campos_;
};
