#pragma once
// The messages of a request thread: the merge of polled answers, the list model the view draws from,
// and the shared cache of private pictures.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <optional>
#include <vector>

#include "json.h"

namespace hilo {

// The largest message id (numbers truncated; a missing or non-numeric id counts as 0); 0 for none.
qint64 desdeDe(const std::vector<Json>& mensajes);

// The messages of a new-messages answer whose id no shown message has, in the answer's order,
// rewritten to the thread's own keys (`quien` → `nombre`, `fecha_iso` → `fecha`). Items that are not
// maps are skipped.
std::vector<Json> nuevosDe(const std::vector<Json>& actuales, const Json& respuesta);

// The attachments of a message: the items of `adjuntos` that are maps.
std::vector<Json> adjuntosDe(const Json& mensaje);

// A picture by its media type, or by its name when the type says nothing.
bool esImagen(const Json& adjunto);
// The file name without any folder part; "archivo" when the attachment has none.
QString nombreDe(const Json& adjunto);
// The file id: a record id (a whole number above 0), none for anything else.
std::optional<qint64> idDe(const Json& adjunto);

} // namespace hilo

// The thread's messages, oldest first, and after them, when there is one, the row of the card that
// closes the thread (the team's draft or the client's rating), so it scrolls with the conversation.
class ModeloConversacion : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    // The card's row is no message to pick: its own controls take the clicks.
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

    const std::vector<Json>& mensajes() const { return mensajes_; }
    const Json& mensaje(int fila) const;
    // Replaces every message (a reloaded record).
    void poner(std::vector<Json> mensajes);
    // Appends at the end.
    void anadir(std::vector<Json> nuevos);
    // Redraws the rows that show this file.
    void archivoListo(qint64 id);

    // The card's row after the messages: added or taken away.
    void ponerPie(bool pie);
    bool tienePie() const { return pie_; }
    // Its index; invalid without one.
    QModelIndex indicePie() const;
    // The messages alone, without the card's row.
    int cuantos() const { return static_cast<int>(mensajes_.size()); }

private:

    std::vector<Json> mensajes_;
    bool pie_ = false;
};

// The private pictures already fetched in this run, shared by every thread, oldest stored first. Bounded
// by count and by memory, so a thread of large photos cannot take the machine's memory: when either
// bound is passed, the picture stored first goes. A preview (at most 720 pixels wide) is decoded once
// when stored; a picture too big to keep whole keeps only its preview.
class VistasPrivadas {
public:
    static constexpr int kMaximo = 31;
    static constexpr qint64 kMemoria = 96ll * 1024 * 1024;
    static constexpr int kAnchoVista = 720;

    static VistasPrivadas& compartidas();

    bool tiene(qint64 id) const { return entradas_.contains(id); }
    // The downloaded bytes (empty when only the preview was kept or the id is unknown).
    QByteArray bytes(qint64 id) const;
    // The decoded preview; null when unknown or when the bytes are no picture.
    QImage vista(qint64 id) const;
    // Stores a download, dropping the oldest pictures first as the bounds require; gives its preview.
    QImage guardar(qint64 id, const QByteArray& bytes);

    int cuantas() const { return static_cast<int>(orden_.size()); }
    qint64 ocupado() const { return ocupado_; }
    QList<qint64> orden() const { return orden_; }
    void vaciar();
    // Changes the memory bound (tests).
    void ponerMemoria(qint64 limite) { memoria_ = limite; }

    // The preview of a picture's bytes: decoded at no more than `ancho` pixels wide.
    static QImage decodificar(const QByteArray& bytes, int ancho = kAnchoVista);

private:
    struct Entrada {
        QByteArray bytes;
        QImage vista;
        qint64 peso = 0;
    };
    void quitarPrimera();

    QHash<qint64, Entrada> entradas_;
    QList<qint64> orden_;
    qint64 ocupado_ = 0;
    qint64 memoria_ = kMemoria;
};
