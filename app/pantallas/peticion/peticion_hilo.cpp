/*
 * Holds a thread's messages and its downloaded pictures. The free functions read messages and
 * attachments out of the server's JSON and leave out messages already shown. The model keeps the
 * messages in one vector, with an optional extra last row for the card, and announces each change
 * to its views. The picture cache is keyed by file id; its table, its order list and its byte
 * count must always change together. When a file has arrived, archivoListo makes the rows that
 * show it be measured again.
 */
#include "pantallas/peticion/peticion_hilo.h"

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>
#include <cmath>

namespace hilo {

namespace {
qint64 idMensaje(const Json& m) { return json::truncado(m, "id").value_or(0); }
} // namespace

qint64 desdeDe(const std::vector<Json>& mensajes)
{
    qint64 mayor = 0;
    for (const Json& m : mensajes)
        mayor = std::max(mayor, idMensaje(m));
    return mayor;
}

std::vector<Json> nuevosDe(const std::vector<Json>& actuales, const Json& respuesta)
{
    std::vector<Json> nuevos;
    for (const Json& m : json::lista(respuesta, "mensajes")) {
        if (!m.is_object())
            continue;
        const Json& id = json::en(m, "id");
        const auto igual = [&id](const Json& otro) { return json::en(otro, "id") == id; };
        // The new list is searched too, so an id repeated within one answer is added once.
        if (std::any_of(actuales.begin(), actuales.end(), igual) || std::any_of(nuevos.begin(), nuevos.end(), igual))
            continue;
        Json n = Json::object();
        n["id"] = id;
        n["autor"] = json::en(m, "autor");
        n["nombre"] = json::en(m, "quien");
        n["mio"] = json::en(m, "mio");
        n["texto"] = json::en(m, "texto");
        n["fecha"] = json::en(m, "fecha_iso");
        n["adjuntos"] = json::en(m, "adjuntos");
        nuevos.push_back(std::move(n));
    }
    return nuevos;
}

std::vector<Json> adjuntosDe(const Json& mensaje)
{
    std::vector<Json> r;
    for (const Json& a : json::lista(mensaje, "adjuntos"))
        if (a.is_object())
            r.push_back(a);
    return r;
}

bool esImagen(const Json& adjunto)
{
    if (json::texto(adjunto, "mime").startsWith(QLatin1String("image/")))
        return true;
    // Built once and anchored at the end of the name: "FOTO.JPEG" matches, "foto.jpg.pdf" does
    // not.
    static const QRegularExpression foto(QStringLiteral("\\.(jpe?g|png|webp|gif)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return foto.match(json::texto(adjunto, "nombre")).hasMatch();
}

QString nombreDe(const Json& adjunto)
{
    // Only the base name: a name from the server never points into another folder.
    QString n = json::textoSi(adjunto, "nombre").value_or(QString());
    // Keeps what follows the last slash of either kind. Without one both searches give -1, so the
    // cut starts at 0 and the whole name stays.
    n = n.mid(std::max(n.lastIndexOf(QLatin1Char('/')), n.lastIndexOf(QLatin1Char('\\'))) + 1).trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return QStringLiteral("archivo");
    return n;
}

std::optional<qint64> idDe(const Json& adjunto) { return json::idRegistro(adjunto, "id"); }

} // namespace hilo

// ---- ModeloConversacion

int ModeloConversacion::rowCount(const QModelIndex& padre) const
{
    // A list has no children, so a valid parent gives 0. With 12 messages and the card there are
    // 13 rows.
    return padre.isValid() ? 0 : cuantos() + (pie_ ? 1 : 0);
}

QVariant ModeloConversacion::data(const QModelIndex& indice, int rol) const
{
    if (!indice.isValid() || indice.row() >= cuantos())
        return {};
    const Json& m = mensajes_[static_cast<std::size_t>(indice.row())];
    if (rol == Qt::DisplayRole || rol == Qt::AccessibleTextRole)
        return json::texto(m, "texto");
    return {};
}

Qt::ItemFlags ModeloConversacion::flags(const QModelIndex& indice) const
{
    if (indice.isValid() && indice.row() >= cuantos())
        return Qt::ItemNeverHasChildren;
    return QAbstractListModel::flags(indice);
}

const Json& ModeloConversacion::mensaje(int fila) const
{
    // A static empty object, so the returned reference stays valid for the card's row and for rows
    // out of range.
    static const Json nada = Json::object();
    if (fila < 0 || fila >= cuantos())
        return nada;
    return mensajes_[static_cast<std::size_t>(fila)];
}

// pie_ is left alone, so the card's row survives a reload.
void ModeloConversacion::poner(std::vector<Json> mensajes)
{
    beginResetModel();
    mensajes_ = std::move(mensajes);
    endResetModel();
}

void ModeloConversacion::anadir(std::vector<Json> nuevos)
{
    // An empty insertion would announce a last row before the first, which the model protocol does
    // not allow.
    if (nuevos.empty())
        return;
    // Before the card's row: the card stays the last.
    const int primera = cuantos();
    // With 5 messages and 2 new ones, rows 5 to 6 are announced and the card moves from row 5 to
    // row 7.
    beginInsertRows({}, primera, primera + static_cast<int>(nuevos.size()) - 1);
    for (Json& m : nuevos)
        mensajes_.push_back(std::move(m));
    endInsertRows();
}

void ModeloConversacion::archivoListo(qint64 id)
{
    for (int fila = 0; fila < cuantos(); ++fila) {
        for (const Json& a : hilo::adjuntosDe(mensajes_[static_cast<std::size_t>(fila)])) {
            if (hilo::idDe(a) == id) {
                // The row's height changes with the picture: ask the view to lay it out again.
                Q_EMIT dataChanged(index(fila), index(fila), {Qt::SizeHintRole});
                // One signal per row is enough, even if the file is attached twice; the later rows
                // are still searched.
                break;
            }
        }
    }
}

void ModeloConversacion::ponerPie(bool pie)
{
    if (pie == pie_)
        return;
    if (pie) {
        // The flag changes between the begin and end calls, so rowCount agrees with what views are
        // told. cuantos() leaves out the card, so it is the card's row in both branches.
        beginInsertRows({}, cuantos(), cuantos());
        pie_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, cuantos(), cuantos());
        pie_ = false;
        endRemoveRows();
    }
}

QModelIndex ModeloConversacion::indicePie() const { return pie_ ? index(cuantos()) : QModelIndex(); }

// ---- VistasPrivadas

VistasPrivadas& VistasPrivadas::compartidas()
{
    static VistasPrivadas vistas;
    return vistas;
}

QByteArray VistasPrivadas::bytes(qint64 id) const
{
    auto it = entradas_.constFind(id);
    return it == entradas_.cend() ? QByteArray() : it->bytes;
}

QImage VistasPrivadas::vista(qint64 id) const
{
    auto it = entradas_.constFind(id);
    return it == entradas_.cend() ? QImage() : it->vista;
}

QImage VistasPrivadas::decodificar(const QByteArray& bytes, int ancho)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lector(&buffer);
    lector.setAutoTransform(true);
    // Also at most twice as tall as wide: a long strip of a picture must not take a preview's memory
    // many times over.
    const QSize caja(ancho, 2 * ancho);
    const QSize tam = lector.size();
    // Scaling while reading avoids decoding the full picture: 4000 x 3000 becomes 720 x 540. A
    // very thin strip could round to a width of 0, hence the floor of 1.
    if (tam.isValid() && (tam.width() > caja.width() || tam.height() > caja.height()))
        lector.setScaledSize(tam.scaled(caja, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage img = lector.read();
    // Catches what the first step missed: a format that gives no size beforehand, or a picture
    // turned by its orientation mark, whose width and height swap after the scaling.
    if (!img.isNull() && (img.width() > caja.width() || img.height() > caja.height()))
        img = img.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

void VistasPrivadas::quitarPrimera()
{
    if (orden_.isEmpty())
        return;
    const qint64 id = orden_.takeFirst();
    ocupado_ -= entradas_.value(id).peso;
    entradas_.remove(id);
}

QImage VistasPrivadas::guardar(qint64 id, const QByteArray& bytes)
{
    // Storing an id again removes its old entry first, so its weight is not counted twice and it
    // becomes the newest.
    if (entradas_.contains(id)) {
        orden_.removeOne(id);
        ocupado_ -= entradas_.value(id).peso;
        entradas_.remove(id);
    }
    Entrada e;
    e.vista = decodificar(bytes);
    e.bytes = bytes;
    const qint64 pesoVista = e.vista.sizeInBytes();
    // A file bigger than the whole bound keeps only its preview; the full picture is fetched again
    // when it is opened.
    if (pesoVista + bytes.size() > memoria_)
        e.bytes.clear();
    e.peso = pesoVista + e.bytes.size();
    // Makes room before inserting: with 31 stored, one goes, so the count never passes 31. An
    // entry heavier than the bound by its preview alone is still stored, once the list is empty.
    while (!orden_.isEmpty() && (orden_.size() > kMaximo - 1 || ocupado_ + e.peso > memoria_))
        quitarPrimera();
    // The preview to return and the weight are both read before the entry is moved into the table.
    const QImage vista = e.vista;
    ocupado_ += e.peso;
    entradas_.insert(id, std::move(e));
    orden_.append(id);
    return vista;
}

void VistasPrivadas::vaciar()
{
    entradas_.clear();
    orden_.clear();
    ocupado_ = 0;
}
