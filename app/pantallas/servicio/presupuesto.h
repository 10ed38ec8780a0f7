#pragma once
// A project's budget: the card the summary shows to client and team (lines, total, validity, the
// acceptance that leads to signing) and the team's editor (typed or dictated lines turned into priced
// ones by the server, saved as a draft or sent to the client).
//
// The editor is opened by name: crearPagina("EditorPresupuesto", api, usuario, {"id", "presupuesto",
// "notas_presupuesto", "calculadora"}); it closes with true after a save.

#include <QCoroTask>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <functional>

#include "json.h"
#include "widgets/pagina.h"

class Api;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

class Presupuesto : public QFrame {
    Q_OBJECT
public:
    using Recargar = std::function<QCoro::Task<>()>;
    Presupuesto(Api* api, qint64 servicio, Json presupuesto, Recargar recargar, QWidget* padre = nullptr);

    // "Válido hasta el 05/03 · 50 % al aceptarlo y el resto a la entrega.", or "Aceptado.".
    static QString lineaPequena(const Json& presupuesto);

private:
    QCoro::Task<> aceptar();

    QPointer<Api> api_;
    qint64 servicio_;
    Json presupuesto_;
    Recargar recargar_;
};

class EditorPresupuesto : public Pagina {
    Q_OBJECT
public:
    static constexpr int kSegundosDictar = 80;
    EditorPresupuesto(Api* api, qint64 servicio, Json presupuesto, QString notas, Json calculadora, QWidget* padre = nullptr);

    // The lines the editor opens with: the saved ones, else the one-off estimate items, else one empty.
    static QList<QPair<QString, QString>> lineasIniciales(const Json& presupuesto, const Json& calculadora);
    // A number as it prints: 300, 49.9.
    static QString comoSeImprime(const Json& v);
    // The sum of every line's amount read with numeroDe (unreadable counts 0).
    double total() const;
    // The body saved: lines with a concept, the note, the days (30 when unreadable) and the flag.
    Json cuerpo(bool enviar) const;

    QCoro::Task<> pasarALineas();
    QCoro::Task<> guardar(bool enviar);

private:
    void anadirLinea(const QString& concepto, const QString& importe);
    void quitarLinea(QWidget* fila);
    void renumerar();
    void pintarTotal();
    void ponerGuardando(bool si);

    QPointer<Api> api_;
    qint64 servicio_;
    QVBoxLayout* lineas_ = nullptr;
    struct Linea {
        QWidget* fila;
        QLineEdit* concepto;
        QLineEdit* importe;
        QLabel* etiqueta;
    };
    QList<Linea> filas_;
    QPlainTextEdit* dictado_ = nullptr;
    QPlainTextEdit* nota_ = nullptr;
    QLineEdit* dias_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* enviar_ = nullptr;
    QPushButton* borrador_ = nullptr;
    bool guardando_ = false;
};
