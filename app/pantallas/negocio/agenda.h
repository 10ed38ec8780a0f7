#pragma once
// "Mi agenda": what is planned for the business, day by day, over a window of 14 days that the user
// moves back and forth. A busy agenda holds thousands of entries: they are grouped in one pass and
// shown through a model and a view.

#include <QAbstractListModel>
#include <QDate>
#include <QListView>
#include <QPointer>
#include <optional>

#include "json.h"
#include "widgets/cargador.h"
#include "widgets/pagina.h"

class Api;
class QVBoxLayout;

struct EntradaAgenda {
    QString tipo;
    QString titulo;
    bool todoElDia = false;
    QString hora; // "HH:mm" in local time
    QString texto;
    std::optional<qint64> servicio;
};

struct DiaAgenda {
    QString dia; // "yyyy-MM-dd", local
    QList<EntradaAgenda> entradas;
};

// The entries by local day of `inicio`, days and entries in arrival order; unreadable starts left out.
QList<DiaAgenda> agruparAgenda(const Json& items);
// The heading of a day: its long date at local noon, up to its first ",".
QString cabeceraDiaAgenda(const QString& dia);
// "dd/MM" of a date text as written (no zone conversion); empty when unreadable.
QString diaCortoAgenda(const std::optional<QString>& fecha);
QString iconoAgenda(const QString& tipo);
// The subtitle of an entry in the current language.
QString subtituloAgenda(const EntradaAgenda& e);

// Day headings and entries in one list.
class ModeloAgenda : public QAbstractListModel {
    Q_OBJECT
public:
    enum Rol { Cabecera = Qt::UserRole + 1, Subtitulo, Icono, Cierre, Servicio };
    explicit ModeloAgenda(QList<DiaAgenda> dias, QObject* padre = nullptr);
    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;

private:
    struct Fila {
        int dia;
        int entrada; // -1: the day's heading
    };
    QList<DiaAgenda> dias_;
    QList<Fila> filas_;
};

class AgendaNegocioPagina : public Pagina {
    Q_OBJECT
public:
    explicit AgendaNegocioPagina(Api* api, QWidget* padre = nullptr);

    Cargador* cargador() const { return cargador_; }
    QDate desde() const { return desde_; }
    // The list of the current window (null before its answer).
    QListView* vista() const { return vista_; }

private:
    void cargar();
    void mover(int dias);
    QWidget* construir(const Json& datos);
    QCoro::Task<> abrirServicio(qint64 servicio);

    QPointer<Api> api_;
    QDate desde_;
    QVBoxLayout* zona_ = nullptr;
    QPointer<Cargador> cargador_;
    QPointer<QListView> vista_;
};
